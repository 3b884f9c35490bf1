#pragma once

#include <atomic>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tessik {

/// Removes the folders of dropped runs (entries of the runs folder open as `runsFd`) while a
/// run goes on: a thread of its own reads their entries and removes them, and when it falls
/// behind the run (where freeing a file waits for the disk), the run's workers take a share, so
/// the old originals go at least as fast as the run keeps new ones. Links are removed, never
/// followed. The destructor waits until all is gone; what a kill leaves stays hidden for the next
/// run to remove.
class TDroppedRuns {
public:
  /// Takes `runsFd`, which it closes.
  TDroppedRuns(int runsFd, std::vector<std::string> names);
  ~TDroppedRuns();
  TDroppedRuns(const TDroppedRuns&) = delete;
  TDroppedRuns& operator=(const TDroppedRuns&) = delete;

  /// Removes one entry when fewer than `kept` (the originals the run has kept so far) are
  /// gone, the entries are known and some are left.
  void keepPace(std::size_t kept);

private:
  struct Entry {
    int folderFd;
    std::string name;
    ino_t inode;
  };
  void removeAll();

  int runsFd_;
  std::vector<std::string> names_;
  std::vector<int> folderFds_;
  std::vector<Entry> entries_; // published by ready_; no folder of theirs is closed before the end
  std::atomic<bool> ready_ = false;
  std::atomic<std::size_t> next_ = 0;
  std::thread thread_;
};

} // namespace tessik
