#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessik {

/// Where the cursor stands after `text`, from `column`, as a terminal and the standard tools
/// (expand, fold) count it: a backspace goes one column back (never below 0); in UTF-8 text
/// every other character takes its terminal columns (two for East Asian wide characters, none for
/// combining marks), in Windows text every other byte one. Tabs and line ends are the caller's:
/// here they count as one column. Runs of ASCII are counted without decoding them.
std::size_t columnAfter(std::string_view text, std::size_t column, bool utf8);

/// The columns of one step of the text: -1 for a backspace, else as columnAfter counts it.
inline int stepColumns(std::int32_t cp, int width) {
  return cp == '\b' ? -1 : width;
}

/// The column after a step of `columns` (see stepColumns) from `column`.
inline std::size_t advanceColumn(std::size_t column, int columns) {
  if (columns >= 0)
    return column + static_cast<std::size_t>(columns);
  return column > 0 ? column - 1 : 0;
}

} // namespace tessik
