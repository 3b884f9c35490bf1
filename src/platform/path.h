#pragma once

#include <string>
#include <string_view>

namespace tessik {

/// The native folder separator.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

/// True for a character that ends a folder part: '/' (and '\' and ':' on Windows).
bool isPathDelimiter(char c);

/// The file name part of a path: the text after its last folder delimiter.
std::string_view extractFileName(std::string_view path);
/// The folder part of a path, with its trailing delimiter; empty when the path has none.
std::string_view extractFilePath(std::string_view path);

/// True when the text contains '*' or '?', the wildcards of a file name pattern.
bool hasWildcards(std::string_view text);

/// True when something (a file, a folder, anything else) is at `path`, after symbolic links.
bool pathExists(const std::string& path);

/// True when `path` names a folder, after symbolic links; false for "" and for what is missing.
bool isFolder(const std::string& path);

} // namespace tessik
