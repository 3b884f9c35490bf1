#include "io/placement_batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <thread>

namespace tessik {

namespace {

// Flushes issued at once let the file system write them in one journal commit; a few threads
// are enough to keep it busy.
constexpr std::size_t kFlushThreads = 8;

} // namespace

void TPlacementBatch::flushAll() {
  std::atomic<std::size_t> next{0};
  const auto flushSome = [&] {
    for (std::size_t i = next++; i < placements.size(); i = next++)
      if (!placements[i].file->flush())
        placements[i].error = placements[i].file->error();
  };
  const std::size_t helpers = std::min(kFlushThreads, placements.size()) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i)
    threads.emplace_back(flushSome);
  flushSome();
  for (std::thread& thread : threads)
    thread.join();
}

void TPlacementBatch::commit() {
  if (placements.empty())
    return;
  flushAll();
  std::set<std::string> folders;
  for (TPendingPlacement& placement : placements) {
    if (placement.error != 0)
      continue;
    if (placement.file->place(placement.place, placement.like ? &*placement.like : nullptr,
                              placement.copyTime))
      folders.insert(folderOf(placement.place));
    else
      placement.error = placement.file->error();
  }
  // Each result is complete on disk already; a folder that cannot be flushed leaves only the
  // rename's durability to the system, so it is not counted against the files.
  for (const std::string& folder : folders)
    syncFolder(folder);
}

} // namespace tessik
