#include "platform/lock_file.h"

#include "platform/small_files.h"
#include "platform/write_all.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessik {

namespace {

// A holder younger than this may still be writing what it is; older ones are judged by their
// process (QLockFile's own limit for a lock whose holder cannot be told).
constexpr auto kYoungLock = std::chrono::seconds(2);
constexpr auto kStaleLock = std::chrono::seconds(30);

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0)
    return {};
  return name;
}

} // namespace

bool TLockFile::lock(std::chrono::milliseconds patience) {
  if (fd_ >= 0)
    return true;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_EX | LOCK_NB);
      int error = 0;
      writeAll(fd_, std::to_string(::getpid()) + "\ntessik\n" + hostName() + "\n", error);
      return true;
    }
    if (errno != EEXIST)
      return false;
    if (removeIfStale())
      continue;
    // Another process writes the settings: a matter of milliseconds.
    if (std::chrono::steady_clock::now() + pause > deadline)
      return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

void TLockFile::unlock() {
  if (fd_ < 0)
    return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool TLockFile::removeIfStale() const {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT; // gone meanwhile: try again at once
  bool stale = false;
  struct stat info {};
  // A holder keeps its flock: one that can be had belongs to nobody, unless it is being made.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0) {
    const auto age = std::chrono::system_clock::now() -
                     std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
    std::string text;
    int error = 0;
    long pid = 0;
    std::string host;
    if (readWholeFile(path_, text, error)) {
      const std::size_t end = text.find('\n');
      try {
        pid = std::stol(text.substr(0, end));
      } catch (...) {
        pid = 0;
      }
      const std::size_t nameEnd = end == std::string::npos ? end : text.find('\n', end + 1);
      if (nameEnd != std::string::npos)
        host = text.substr(nameEnd + 1, text.find('\n', nameEnd + 1) - nameEnd - 1);
    }
    const bool here = host.empty() || host == hostName();
    const bool gone = pid > 0 && here && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    stale = age > kStaleLock || (age > kYoungLock && (pid <= 0 || gone)) || gone;
    if (stale)
      ::unlink(path_.c_str());
  }
  ::close(fd);
  return stale;
}

} // namespace tessik
