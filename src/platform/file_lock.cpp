#include "platform/file_lock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessik {

TFileLock::Outcome TFileLock::lock(const std::string& path, const std::function<void()>& onWait,
                                   const std::function<bool()>& stop) {
  unlock();
  bool told = false;
  for (;;) {
    // Not blocking, so that a named pipe is not waited for: only regular files are locked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
      return Outcome::NotLocked;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      return Outcome::NotLocked;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error != EWOULDBLOCK && error != EINTR)
        return Outcome::NotLocked; // a file system without locks
      if (!told && onWait) {
        onWait();
        told = true;
      }
      if (stop && stop())
        return Outcome::Stopped;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    // The holder before us may have renamed its result over the name: that file is the one to
    // convert now, and it needs a lock of its own.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      fd_ = fd;
      return Outcome::Locked;
    }
    ::close(fd);
  }
}

TFileLock::Outcome TFileLock::lock(int fd, const std::function<void()>& onWait,
                                   const std::function<bool()>& stop) {
  unlock();
  const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (held < 0)
    return Outcome::NotLocked;
  bool told = false;
  for (;;) {
    if (::flock(held, LOCK_EX | LOCK_NB) == 0) {
      fd_ = held;
      return Outcome::Locked;
    }
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) {
      ::close(held);
      return Outcome::NotLocked; // a file system without locks
    }
    if (!told && onWait) {
      onWait();
      told = true;
    }
    if (stop && stop()) {
      ::close(held);
      return Outcome::Stopped;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TFileLock::unlock() {
  if (fd_ >= 0)
    ::close(fd_); // closing the last descriptor of the open file releases the lock
  fd_ = -1;
}

} // namespace tessik
