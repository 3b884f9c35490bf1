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

TRenameSettling::~TRenameSettling() {
  for (const auto& [device, entry] : due)
    ::close(entry.folder);
}

std::uint64_t TRenameSettling::flushStarts() {
  const TLock lock(mutex);
  return ++flushes;
}

void TRenameSettling::flushedWhole(dev_t device, std::uint64_t mark) {
  const TLock lock(mutex);
  const auto known = due.find(device);
  // Renames made while the flush ran may have come too late for it.
  if (known != due.end() && known->second.since < mark) {
    ::close(known->second.folder);
    due.erase(known);
  }
}

void TRenameSettling::flushesFileByFile(dev_t device) {
  const TLock lock(mutex);
  fileByFile.insert(device);
}

bool TRenameSettling::flushesWhole(dev_t device) {
  const TLock lock(mutex);
  return !fileByFile.contains(device);
}

void TRenameSettling::renamedInto(const std::set<std::string>& placed) {
  bool flushFolders = false;
  {
    const TLock lock(mutex);
    for (const std::string& folder : placed) {
      struct stat st {};
      if (::stat(folder.c_str(), &st) != 0 || fileByFile.contains(st.st_dev)) {
        folders.insert(folder);
        continue;
      }
      const auto known = due.find(st.st_dev);
      if (known != due.end()) {
        known->second.since = flushes;
        continue;
      }
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0)
        due.emplace(st.st_dev, Due{fd, flushes});
      else
        folders.insert(folder);
    }
    flushFolders = !folders.empty();
  }
  // Folders of file systems flushed file by file are flushed with each group, as each group's
  // files are: a crash loses no more than the group being placed.
  if (flushFolders)
    settle();
}

void TRenameSettling::settle() {
  std::map<dev_t, Due> wholes;
  std::vector<std::string> each;
  {
    const TLock lock(mutex);
    wholes.swap(due);
    each.assign(folders.begin(), folders.end());
    folders.clear();
  }
  for (const auto& [device, entry] : wholes) {
    // A file system that flushed the group's files flushes its folders as well; should it fail
    // now, the folder is flushed on its own.
    if (!flushFileSystem(entry.folder))
      ::fsync(entry.folder);
    ::close(entry.folder);
  }
  // Each result is complete on disk already; a folder that cannot be flushed leaves only the
  // rename's durability to the system, so it is not counted against the files.
  forEachAtOnce(each.size(), [&each](std::size_t i) { syncFolder(each[i]); });
}

TPlacementBatch::TPlacementBatch(Flushing flushing, std::shared_ptr<TRenameSettling> settling)
    : flushing(flushing),
      settling(settling ? std::move(settling) : std::make_shared<TRenameSettling>()) {}

void TPlacementBatch::prepare(TPendingPlacement& placement) {
  if (placement.error == 0 &&
      !placement.file->setAttributes(placement.place, placement.like ? &*placement.like : nullptr,
                                     placement.copyTime))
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
    if (flushing == Flushing::WholeFileSystem && settling->flushesWhole(device)) {
      const std::uint64_t mark = settling->flushStarts();
      if (flushFileSystem(group.front()->file->descriptor())) {
        for (TPendingPlacement* placement : group)
          placement->file->markFlushed();
        settling->flushedWhole(device, mark);
        continue;
      }
    }
    settling->flushesFileByFile(device);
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
  // In place or dropped: the input is free for other runs now, not only once it has been shown.
  const std::shared_ptr<void> hold = std::move(placement.hold);
  if (!waiting(placement)) {
    if (placement.error == 0)
      placement.error = placement.file ? placement.file->error() : EBADF;
    return;
  }
  const TFileInfo* like = placement.like ? &*placement.like : nullptr;
  if (placement.inputStamp && placement.overInput) {
    switch (placement.file->replaceUnchanged(placement.place, *placement.inputStamp, like,
                                             placement.copyTime)) {
    case TTempFile::Replacement::Replaced:
      return;
    case TTempFile::Replacement::TargetChanged:
      placement.error = TPendingPlacement::kInputChanged;
      return;
    case TTempFile::Replacement::Failed:
      placement.error = placement.file->error();
      return;
    }
  }
  if (placement.inputStamp && TFileStamp::of(placement.inputName) != placement.inputStamp) {
    placement.file->discard();
    placement.error = TPendingPlacement::kInputChanged;
    return;
  }
  if (!placement.file->place(placement.place, like, placement.copyTime))
    placement.error = placement.file->error();
}

void TPlacementBatch::finish() {
  std::set<std::string> placedFolders;
  for (const TPendingPlacement& placement : placements)
    if (placement.error == 0)
      placedFolders.insert(folderOf(placement.place));
  settling->renamedInto(placedFolders);
}

} // namespace tessik
