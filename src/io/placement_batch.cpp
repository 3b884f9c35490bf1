#include "io/placement_batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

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

bool waiting(const TPendingPlacement& placement) {
  return placement.error == 0 && placement.file && placement.file->isOpen();
}

} // namespace

TPlacementBatch::~TPlacementBatch() {
  for (const auto& [device, folder] : unsettled)
    if (folder >= 0)
      ::close(folder);
}

void TPlacementBatch::prepare(TPendingPlacement& placement) {
  if (placement.error == 0 && !placement.file->setAttributes(
                                  placement.like ? &*placement.like : nullptr, placement.copyTime))
    placement.error = placement.file->error();
}

void TPlacementBatch::flush() {
  // One flush per file system that flushes as a whole; it also makes the renames of the groups
  // before durable.
  std::map<dev_t, std::vector<TPendingPlacement*>> byDevice;
  std::vector<TPendingPlacement*> oneByOne;
  for (TPendingPlacement& placement : placements) {
    if (!waiting(placement) || placement.file->isFlushed())
      continue;
    struct stat st {};
    if (::fstat(placement.file->descriptor(), &st) != 0) {
      oneByOne.push_back(&placement);
      continue;
    }
    byDevice[st.st_dev].push_back(&placement);
  }
  for (auto& [device, group] : byDevice) {
    const auto known = unsettled.find(device);
    const bool wholeFails =
        flushing == Flushing::EachFile || (known != unsettled.end() && known->second < 0);
    if (!wholeFails && flushFileSystem(group.front()->file->descriptor())) {
      for (TPendingPlacement* placement : group)
        placement->file->markFlushed();
      if (known != unsettled.end()) {
        ::close(known->second);
        unsettled.erase(known);
      }
      continue;
    }
    if (known == unsettled.end())
      unsettled.emplace(device, -1);
    oneByOne.insert(oneByOne.end(), group.begin(), group.end());
  }
  forEachAtOnce(oneByOne.size(), [&oneByOne](std::size_t i) {
    TPendingPlacement& placement = *oneByOne[i];
    if (!placement.file->flush())
      placement.error = placement.file->error();
  });
}

void TPlacementBatch::commit() {
  flush();
  // One after the other, in the order added: when two results go to one place the later wins.
  for (std::size_t i = 0; i < placements.size(); ++i)
    place(i);
  finish();
}

void TPlacementBatch::place(std::size_t index) {
  TPendingPlacement& placement = placements[index];
  if (!waiting(placement)) {
    if (placement.error == 0)
      placement.error = placement.file ? placement.file->error() : EBADF;
    return;
  }
  if (placement.inputStamp && TFileStamp::of(placement.inputName) != placement.inputStamp) {
    placement.file->discard();
    placement.error = TPendingPlacement::kInputChanged;
    return;
  }
  if (!placement.file->place(placement.place, placement.like ? &*placement.like : nullptr,
                             placement.copyTime))
    placement.error = placement.file->error();
}

void TPlacementBatch::finish() {
  std::set<std::string> placedFolders;
  for (const TPendingPlacement& placement : placements)
    if (placement.error == 0)
      placedFolders.insert(folderOf(placement.place));
  for (const std::string& folder : placedFolders) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
      folders.insert(folder);
      continue;
    }
    const auto known = unsettled.find(st.st_dev);
    if (known != unsettled.end() && known->second < 0) {
      folders.insert(folder);
    } else if (known == unsettled.end()) {
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0)
        unsettled.emplace(st.st_dev, fd);
      else
        folders.insert(folder);
    }
  }
  // Folders of file systems flushed file by file are flushed with each group, as each group's
  // files are: a crash loses no more than the group being placed.
  if (!folders.empty())
    settle();
}

void TPlacementBatch::settle() {
  for (auto known = unsettled.begin(); known != unsettled.end();) {
    if (known->second < 0) {
      ++known;
      continue;
    }
    // A file system that flushed the group's files flushes its folders as well; should it fail
    // now, the folder is flushed on its own.
    if (!flushFileSystem(known->second))
      ::fsync(known->second);
    ::close(known->second);
    known = unsettled.erase(known);
  }
  // Each result is complete on disk already; a folder that cannot be flushed leaves only the
  // rename's durability to the system, so it is not counted against the files.
  std::vector<std::string> list(folders.begin(), folders.end());
  forEachAtOnce(list.size(), [&list](std::size_t i) { syncFolder(list[i]); });
  folders.clear();
}

} // namespace tessik
