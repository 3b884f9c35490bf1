#include "io/placement_batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <system_error>
#include <thread>

namespace tessik {

namespace {

// Flushes issued at once overlap: the file system writes several in one journal commit. A few
// threads are enough to keep it busy.
constexpr std::size_t kThreads = 8;

// Calls work(i) for every i below count, on up to kThreads threads.
template <typename Work> void forEachAtOnce(std::size_t count, const Work& work) {
  std::atomic<std::size_t> next{0};
  const auto some = [&] {
    for (std::size_t i = next++; i < count; i = next++)
      work(i);
  };
  const std::size_t helpers = count < 2 ? 0 : std::min(kThreads, count) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  // A thread that cannot be had (the process is at its limits) leaves its share to the others.
  try {
    for (std::size_t i = 0; i < helpers; ++i)
      threads.emplace_back(some);
  } catch (const std::system_error&) {
  }
  some();
  for (std::thread& thread : threads)
    thread.join();
}

} // namespace

void TPlacementBatch::prepare(TPendingPlacement& placement) {
  if (placement.error != 0 || placement.file->isPrepared())
    return;
  if (!placement.file->prepare(placement.like ? &*placement.like : nullptr, placement.copyTime))
    placement.error = placement.file->error();
}

void TPlacementBatch::commit() {
  if (placements.empty())
    return;
  const bool allPrepared = std::all_of(placements.begin(), placements.end(), [](auto& p) {
    return p.error != 0 || p.file->isPrepared();
  });
  if (!allPrepared)
    forEachAtOnce(placements.size(), [this](std::size_t i) { prepare(placements[i]); });

  // One after the other, in the order added: renames into one folder wait for each other
  // anyway, and when two results go to one place the later one wins.
  std::set<std::string> folders;
  for (TPendingPlacement& placement : placements) {
    if (placement.error != 0)
      continue;
    if (placement.inputStamp && TFileStamp::of(placement.inputName) != placement.inputStamp) {
      placement.file->discard();
      placement.error = TPendingPlacement::kInputChanged;
      continue;
    }
    if (placement.file->place(placement.place, placement.like ? &*placement.like : nullptr,
                              placement.copyTime))
      folders.insert(folderOf(placement.place));
    else
      placement.error = placement.file->error();
  }
  // Each result is complete on disk already; a folder that cannot be flushed leaves only the
  // rename's durability to the system, so it is not counted against the files.
  forEachAtOnce(folders.size(), [&folders](std::size_t i) {
    syncFolder(*std::next(folders.begin(), static_cast<std::ptrdiff_t>(i)));
  });
}

} // namespace tessik
