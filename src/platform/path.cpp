/*
 * Splits paths into folder and name, and asks the file system what a path leads to. The split
 * results are views into the caller's text and live no longer than it does.
 */
#include "platform/path.h"

#include <sys/stat.h>

namespace tessik {

bool isPathDelimiter(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

namespace {

// Returns 0 without a delimiter, so the whole path is then the file name. For "a/b.txt" it returns
// 2, which gives "a/" and "b.txt".
std::size_t afterLastDelimiter(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (isPathDelimiter(path[i - 1]))
      return i;
  return 0;
}

} // namespace

std::string_view extractFileName(std::string_view path) {
  return path.substr(afterLastDelimiter(path));
}

std::string_view extractFilePath(std::string_view path) {
  return path.substr(0, afterLastDelimiter(path));
}

bool hasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace tessik
