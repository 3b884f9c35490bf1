#include "platform/list_file.h"

#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

std::string readListFile(const std::string& path, std::string& text, int* systemError) {
  text.clear();
  int ignored = 0;
  int& error = systemError ? *systemError : ignored;
  error = 0;
  const auto failed = [&error](int cause) {
    error = cause;
    return systemReason(cause);
  };
  // Not blocking: a named pipe is refused at once instead of waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return failed(errno);
  struct stat st {};
  std::string reason;
  if (::fstat(fd, &st) != 0)
    reason = failed(errno);
  else if (S_ISDIR(st.st_mode))
    reason = failed(EISDIR);
  else if (!S_ISREG(st.st_mode))
    reason = "not a regular file";
  else if (static_cast<std::uint64_t>(st.st_size) > kMaxListFileSize)
    reason = "larger than 64 MB, too large for a list file";
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    reason = failed(errno);
  if (!reason.empty()) {
    ::close(fd);
    return reason;
  }
  // One byte more than the limit tells a file that grows while it is read.
  text.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t total = 0;
  for (;;) {
    if (total == text.size()) {
      if (total > kMaxListFileSize) {
        reason = "larger than 64 MB, too large for a list file";
        break;
      }
      text.resize(std::min<std::size_t>(text.size() * 2, kMaxListFileSize + 1));
    }
    const ssize_t got = ::read(fd, text.data() + total, text.size() - total);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      reason = failed(errno);
      break;
    }
    if (got == 0)
      break;
    total += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(reason.empty() ? total : 0);
  return reason;
}

std::string saveTargetProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
    return "";
  return S_ISDIR(st.st_mode) ? systemReason(EISDIR) : "not a regular file";
}

} // namespace tessik
