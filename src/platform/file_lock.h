#pragma once

#include <functional>
#include <string>

namespace tessik {

/// An advisory lock (flock) on a regular file, held while a run converts the file and puts its
/// result in place. Runs of this and of other processes that lock the same file take turns, so
/// neither converts the original while the other replaces it. Programs that do not lock are not
/// held back; the lock only orders the runs among themselves.
class TFileLock {
public:
  enum class Outcome {
    Locked,    ///< the lock is held until unlock or destruction
    NotLocked, ///< nothing to lock (missing, unreadable, not a regular file, or no locks here)
    Stopped,   ///< `stop` said so while waiting for another holder
  };

  TFileLock() = default;
  ~TFileLock() { unlock(); }
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  /// Locks the file `path` names. While another holder has it, `onWait` is called once and the
  /// lock is tried again every few milliseconds until it is free or `stop` returns true. A
  /// holder that put a new file in place of the one locked is waited for, then the new file is
  /// locked.
  Outcome lock(const std::string& path, const std::function<void()>& onWait,
               const std::function<bool()>& stop);
  /// Locks the regular file open as `fd` without looking at its name again, waiting as above.
  /// The lock is held through a descriptor of its own, so it outlives `fd`. Whether the name
  /// still names this file after a wait is the caller's to check.
  Outcome lock(int fd, const std::function<void()>& onWait, const std::function<bool()>& stop);
  void unlock();
  bool isLocked() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

} // namespace tessik
