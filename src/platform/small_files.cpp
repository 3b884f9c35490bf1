/*
 * Reads, replaces and removes small files, reporting failures as errno values. A replacement is
 * written in full to a temporary file beside the target and then renamed over it, so a reader
 * finds the old content or the new, not a part.
 */
#include "platform/small_files.h"

#include "platform/list_file.h"
#include "platform/write_all.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

bool readWholeFile(const std::string& path, std::string& out, int& error) {
  TWholeFileProblem problem;
  if (readWholeFile(path, out, TWholeFileOptions{}, problem))
    return true;
  error = problem.systemError;
  return false;
}

bool makeFolders(const std::string& path, int& error) {
  std::string part;
  part.reserve(path.size());
  // Runs one step past the end so that the last part is made too: "/a/b" skips the empty part
  // before the first '/', then makes "/a" and "/a/b".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') {
      part.push_back(path[i]);
      continue;
    }
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      error = errno;
      return false;
    }
    if (i < path.size())
      part.push_back('/');
  }
  // EEXIST also comes from a plain file in the way, so the result is checked here.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = ENOTDIR;
    return false;
  }
  return true;
}

bool replaceFile(const std::string& path, std::string_view content, mode_t mode, int& error) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), error))
    return false;
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  // The mode is set explicitly because mkostemp creates the file for its owner alone. Syncing
  // comes before the rename, so that the new name does not reach the disk ahead of the content.
  const bool ok = writeAll(fd, content, error) &&
                  (::fchmod(fd, mode) == 0 || (error = errno, false)) &&
                  (::fsync(fd) == 0 || (error = errno, false));
  ::close(fd);
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
    return true;
  if (ok)
    error = errno;
  ::unlink(temp.c_str());
  return false;
}

bool removeFileIfPresent(const std::string& path, int& error) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT)
    return true;
  error = errno;
  return false;
}

} // namespace tessik
