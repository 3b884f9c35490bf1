#include "io/path_routines.h"

#include "platform/file_system.h"
#include "platform/path.h"

#include <algorithm>
#include <vector>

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

std::string withoutDotFolders(std::string_view path) {
  std::string result;
  result.reserve(path.size());
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view part = path.substr(at, end - at);
    const bool first = at == 0;
    at = end + 1;
    if (part == "." && !(first && end == path.size()))
      continue;
    if (part.empty() && !first)
      continue;
    result += part;
    if (end < path.size())
      result += '/';
  }
  // "./" alone or "a/." leaves a trailing '/' where the input had none.
  if (!path.ends_with('/') && result.size() > 1 && result.back() == '/')
    result.pop_back();
  return result.empty() && !path.empty() ? std::string(".") : result;
}

namespace {

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = path.find('/', at);
    parts.push_back(path.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos)
      return parts;
    at = end + 1;
  }
}

} // namespace

bool matchesPathPattern(std::string_view path, std::string_view pattern) {
  const std::vector<std::string_view> names = components(path);
  const std::vector<std::string_view> parts = components(pattern);
  // matched[j]: the first j names are matched by the pattern's components so far.
  std::vector<char> matched(names.size() + 1, 0);
  matched[0] = 1;
  for (const std::string_view part : parts) {
    std::vector<char> next(names.size() + 1, 0);
    for (std::size_t j = 0; j <= names.size(); ++j) {
      if (!matched[j])
        continue;
      if (part == "**") {
        for (std::size_t k = j; k <= names.size(); ++k)
          next[k] = 1;
        break;
      }
      if (j < names.size() && matchesGlob(names[j], part))
        next[j + 1] = 1;
    }
    matched.swap(next);
  }
  return matched[names.size()] != 0;
}

} // namespace tessik
