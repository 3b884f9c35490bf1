/*
 * Shapes path text by string work alone; nothing here asks the file system.
 */
#include "io/path_routines.h"

#include "platform/path.h"

namespace tessik {

std::string withTrailingSlash(std::string_view folder) {
  std::string result(folder);
  // back() needs a non-empty string, so empty is tested first.
  if (result.empty() || result.back() != kPathSeparator)
    result += kPathSeparator;
  return result;
}

std::string longFileName(std::string_view path) {
  return std::string(extractFileName(path));
}

std::string longPathName(std::string_view path) {
  return std::string(path);
}

} // namespace tessik
