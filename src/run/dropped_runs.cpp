#include "run/dropped_runs.h"

#include "platform/folder_removal.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace tessik {

TDroppedRuns::TDroppedRuns(int runsFd, std::vector<std::string> names)
    : runsFd_(runsFd), names_(std::move(names)) {
  try {
    thread_ = std::thread([this] { removeAll(); });
  } catch (const std::system_error&) {
    removeAll();
  }
}

TDroppedRuns::~TDroppedRuns() {
  if (thread_.joinable())
    thread_.join();
  // Only now: a worker may have used them until the run ended.
  for (const int fd : folderFds_)
    ::close(fd);
  ::close(runsFd_);
}

void TDroppedRuns::keepPace(std::size_t kept) {
  if (!ready_.load(std::memory_order_acquire) || next_.load(std::memory_order_relaxed) >= kept)
    return;
  const std::size_t at = next_.fetch_add(1, std::memory_order_relaxed);
  if (at < entries_.size())
    ::unlinkat(entries_[at].folderFd, entries_[at].name.c_str(), 0);
}

void TDroppedRuns::removeAll() {
  try {
    for (const std::string& name : names_) {
      const int fd =
          ::openat(runsFd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0)
        continue;
      folderFds_.push_back(fd);
      // Read through a descriptor of its own: the one kept stays for the unlinks.
      const int readFd = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      DIR* folder = readFd >= 0 ? ::fdopendir(readFd) : nullptr;
      if (!folder) {
        if (readFd >= 0)
          ::close(readFd);
        continue;
      }
      // Folders inside are left to the removal of the whole tree below.
      while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (entry->d_type != DT_DIR && name != "." && name != "..")
          entries_.push_back({fd, std::string(name), entry->d_ino});
      }
      ::closedir(folder);
    }
  } catch (const std::bad_alloc&) {
    // What was read is removed; the rest goes with the trees.
  }
  // In the order the files were made: their blocks lie together, and a file system that trims
  // what is freed does it in fewer, larger pieces.
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.inode < b.inode; });
  ready_.store(true, std::memory_order_release);
  for (std::size_t at; (at = next_.fetch_add(1, std::memory_order_relaxed)) < entries_.size();)
    ::unlinkat(entries_[at].folderFd, entries_[at].name.c_str(), 0);
  for (const std::string& name : names_)
    removeTreeAt(runsFd_, name);
}

} // namespace tessik
