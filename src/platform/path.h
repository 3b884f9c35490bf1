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

} // namespace tessik
