#include "platform/temporary_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

constexpr std::string_view kPrefix = "TSK";
constexpr std::string_view kSuffix = ".TMP";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kLetters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::string newName(const std::string& folder) {
  thread_local std::mt19937_64 random{std::random_device{}() ^
                                      static_cast<std::uint64_t>(::getpid()) << 32};
  std::string name = folder;
  name += kPrefix;
  std::uint64_t bits = random();
  for (std::size_t i = 0; i < kRandomLength; ++i, bits /= kLetters.size())
    name += kLetters[bits % kLetters.size()];
  name += kSuffix;
  return name;
}

// An unnamed file gets its name through its entry in /proc, which an ordinary process may link.
bool unnamedFilesCanBeNamed() {
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  return canName;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A named file made and locked, as long as its name is still its own: a later run that found it
// before the lock took it for a dead run's and removed it.
int openNamed(const std::string& folder, std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = newName(folder);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      return -1;
    }
    // Where the file system has no locks, no later run can take a file for a dead run's either.
    ::flock(fd, LOCK_EX);
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
        sameFile(opened, named)) {
      path = std::move(name);
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

} // namespace

int openTemporaryFile(const std::string& folder, TTemporaryNaming naming, std::string& path) {
  path.clear();
#ifdef O_TMPFILE
  if (naming == TTemporaryNaming::UnnamedWherePossible && unnamedFilesCanBeNamed()) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // Locked before it has a name: no later run can take it for a dead one's.
      ::flock(fd, LOCK_EX);
      return fd;
    }
    // A missing or closed folder refuses a named file as well; another file system may not
    // know unnamed files.
    if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EROFS)
      return -1;
  }
#else
  (void)naming;
#endif
  return openNamed(folder, path);
}

bool nameTemporaryFile(int fd, const std::string& folder, std::string& path) {
  // Straight from the descriptor where the system lets this process (newer kernels, or the
  // privilege to), else through its entry in /proc.
  static std::atomic<bool> fromDescriptor{true};
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = newName(folder);
    if (fromDescriptor.load(std::memory_order_relaxed)) {
      if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
        path = std::move(name);
        return true;
      }
      if (errno == EEXIST)
        continue;
      if (errno != ENOENT && errno != EPERM && errno != EINVAL)
        return false;
      fromDescriptor.store(false, std::memory_order_relaxed);
    }
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      path = std::move(name);
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  errno = EEXIST;
  return false;
}

bool isTemporaryFileName(std::string_view name) {
  if (name.size() != kPrefix.size() + kRandomLength + kSuffix.size() ||
      !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
    return false;
  for (char c : name.substr(kPrefix.size(), kRandomLength))
    if (kLetters.find(c) == std::string_view::npos)
      return false;
  return true;
}

bool removeStaleTemporaryFile(const std::string& path) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Read-only first: the name may be a live run's, given for the moment of its exchange to the
  // original it replaces, and an open for writing would break that run's lease on the original,
  // which then takes it for another program's write and drops its result.
  int fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0)
    return false;
  struct stat opened {
  }, named{};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return false;
  }
  bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (!locked && errno == EBADF) {
    // Some file systems (NFS) lock for writing only through a descriptor open for writing;
    // they hold no leases either.
    ::close(fd);
    fd = ::open(path.c_str(), O_RDWR | kFlags);
    if (fd < 0)
      return false;
    locked =
        ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  }
  // A file that cannot be locked here cannot be told from one in use: it stays.
  const bool stale = locked && ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named) &&
                     ::unlink(path.c_str()) == 0;
  ::close(fd);
  return stale;
}

} // namespace tessik
