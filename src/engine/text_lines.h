#pragma once

#include <string_view>

namespace tessik {

/// Calls `take(line)` for each line of a whole text, without its line end (LF, CR or CR LF). A
/// line end at the very end of the text ends the last line; it does not start another.
template <class Take> void forEachLine(std::string_view text, Take&& take) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      take(text.substr(start));
      return;
    }
    take(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
}

} // namespace tessik
