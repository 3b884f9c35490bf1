/*
 * Reads a whole file into memory under a size limit, and tells ahead of time why a path cannot be
 * read or saved over. The general reader opens the path first and checks the open descriptor, so
 * the file it judges is the file it reads. readListFile narrows that reader to regular files of
 * bounded size and turns its problem record into one string. The two functions at the end go by
 * the path alone and open nothing.
 */
#include "platform/list_file.h"

#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

bool readWholeFile(const std::string& path, std::string& text, const TWholeFileOptions& options,
                   TWholeFileProblem& problem) {
  text.clear();
  problem = {};
  const auto failed = [&problem](int cause) {
    problem.systemError = cause;
    problem.reason = systemReason(cause);
  };
  // Not blocking when only regular files are taken: a named pipe is refused at once instead of
  // waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY |
                                          (options.regularFileOnly ? O_NONBLOCK : 0));
  if (fd < 0) {
    failed(errno);
    return false;
  }
  problem.opened = true;
  struct stat st {};
  // The last branch restores blocking reads, and only a file that passed the checks before it gets
  // there.
  if (::fstat(fd, &st) != 0)
    failed(errno);
  else if (options.regularFileOnly && S_ISDIR(st.st_mode))
    failed(EISDIR);
  else if (options.regularFileOnly && !S_ISREG(st.st_mode))
    problem.reason = "not a regular file";
  else if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > options.maxSize)
    problem.tooLarge = true;
  else if (options.regularFileOnly && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    failed(errno);
  if (!problem.reason.empty() || problem.tooLarge) {
    ::close(fd);
    if (problem.tooLarge)
      problem.reason = "too large";
    return false;
  }
  // One byte more than the size tells a file that grows while it is read.
  const std::uint64_t most = std::min<std::uint64_t>(options.maxSize, SIZE_MAX - 1);
  // Starts one byte above the reported size, but with at least 4096 bytes, since a pipe may report
  // 0, and with no more than one byte past the limit. A file of 10000 bytes gets 10001, so the
  // read that finds its end needs no larger buffer.
  text.resize(static_cast<std::size_t>(
      std::min<std::uint64_t>(std::max<std::uint64_t>(st.st_size, 4095) + 1, most + 1)));
  std::size_t total = 0;
  for (;;) {
    if (total == text.size()) {
      // A full buffer longer than the limit holds a byte too many. With a limit of 10 the buffer
      // stops at 11 bytes: a pipe that yields 10 leaves room for the read that returns 0, one that
      // yields 11 ends here.
      if (total > most) {
        problem.tooLarge = true;
        problem.reason = "too large";
        break;
      }
      text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(text.size() * 2, most + 1)));
    }
    const ssize_t got = ::read(fd, text.data() + total, text.size() - total);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      failed(errno);
      break;
    }
    if (got == 0)
      break;
    if (options.upToNul) {
      const void* nul = std::memchr(text.data() + total, '\0', static_cast<std::size_t>(got));
      if (nul) {
        // Earlier chunks held no NUL, so this offset from the start of the text is its final
        // length.
        total = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
        break;
      }
    }
    total += static_cast<std::size_t>(got);
  }
  ::close(fd);
  const bool ok = problem.reason.empty();
  text.resize(ok ? total : 0);
  return ok;
}

std::string readListFile(const std::string& path, std::string& text, int* systemError) {
  TWholeFileProblem problem;
  const bool ok =
      readWholeFile(path, text, {.maxSize = kMaxListFileSize, .regularFileOnly = true}, problem);
  if (systemError)
    *systemError = problem.systemError;
  if (ok)
    return "";
  return problem.tooLarge ? "larger than 64 MB, too large for a list file" : problem.reason;
}

std::string openReason(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return systemReason(errno);
  if (S_ISDIR(info.st_mode))
    return systemReason(EISDIR);
  if (::access(path.c_str(), R_OK) != 0)
    return systemReason(errno);
  return {};
}

std::string saveTargetProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
    return "";
  return S_ISDIR(st.st_mode) ? systemReason(EISDIR) : "not a regular file";
}

} // namespace tessik
