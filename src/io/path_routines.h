#pragma once

// Path helpers shared by the file input and the file list of the main window.

#include "platform/path.h"

#include <string>
#include <string_view>

namespace tessik {

/// The folder text with a trailing '/': an empty text becomes "/", a text without one gets it
/// appended.
std::string withTrailingSlash(std::string_view folder);

/// The older name of withTrailingSlash, from the platform where the separator is '\'.
inline std::string withTrailingBackslash(std::string_view folder) {
  return withTrailingSlash(folder);
}

/// The name the file system has for the last component of `path`: on POSIX names have one form
/// only, so this is the text after the last '/'.
std::string longFileName(std::string_view path);

/// `path` with each component in the file system's own form: on POSIX the path as written.
std::string longPathName(std::string_view path);

/// `path` without its "." components and doubled '/' ("a/./b//c" gives "a/b/c"); ".." stays,
/// since a link may lead elsewhere. A path of "." alone stays.
std::string withoutDotFolders(std::string_view path);

/// True when `path` (folders separated by '/') matches `pattern` as .gitignore matches a pattern
/// that holds a '/': component by component, '*' any run of characters and '?' one within a
/// component, and a component "**" any number of components, none included.
bool matchesPathPattern(std::string_view path, std::string_view pattern);

} // namespace tessik
