#pragma once

#include <chrono>
#include <string>

namespace tessik {

/// A lock held through a file of its own beside the one it guards (NAME.lock), made and removed
/// in the form Qt's QLockFile uses: created exclusively, holding the process id, the program's
/// name and the host's, and flock(2)ed while held. Writers of the same settings file, this
/// program's and those that use QSettings, so take turns. A lock file left by a process that
/// has gone is taken over.
class TLockFile {
public:
  explicit TLockFile(std::string path) : path_(std::move(path)) {}
  ~TLockFile() { unlock(); }
  TLockFile(const TLockFile&) = delete;
  TLockFile& operator=(const TLockFile&) = delete;

  /// Takes the lock, waiting while another holder has it, at most `patience`; false when it
  /// could not be had (held all that time, or the folder takes no file).
  bool lock(std::chrono::milliseconds patience);
  void unlock();

private:
  /// The lock file is there but its holder has gone: removed, so that it can be made anew.
  bool removeIfStale() const;

  std::string path_;
  int fd_ = -1;
};

} // namespace tessik
