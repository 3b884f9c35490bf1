#pragma once

#include "engine/utf8.h"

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

/// The longest start of a text that stays within a width, and where the cursor stands after it.
struct TColumnPrefix {
  std::size_t length;
  std::size_t column;
  /// The columns of the character after the prefix, which would pass the width; 0 when the
  /// prefix is the whole text.
  int nextColumns;
};

/// The longest start of `text` that, counted from `column` as columnAfter counts, reaches past
/// `limit` at none of its characters: it ends before the first character with columns that would
/// pass the limit. Characters without columns (and backspaces) never end it.
TColumnPrefix prefixWithin(std::string_view text, std::size_t column, std::size_t limit, bool utf8);

/// The column after a step of `columns` from `column`; -1 is a backspace's step.
inline std::size_t advanceColumn(std::size_t column, int columns) {
  if (columns >= 0)
    return column + static_cast<std::size_t>(columns);
  return column > 0 ? column - 1 : 0;
}

/// Reads the UTF-8 characters beyond ASCII with their terminal columns, the common ones (up to
/// U+1FFFF, emoji included) without a call: for the loops that count every character.
class TColumnReader {
public:
  TColumnReader() : bmp_(utf8::bmpColumnTable()) {}

  struct Step {
    std::size_t length;
    int columns;
  };

  /// The character at `at` of `text`, whose byte there is 0x80 or more; an invalid byte is a
  /// step of one byte and one column, as utf8::decode and utf8::columns have it.
  Step step(std::string_view text, std::size_t at) const {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const std::size_t left = text.size() - at;
    const unsigned lead = s[0];
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && (s[1] & 0xC0) == 0x80)
      return {2, bmp_[((lead & 0x1F) << 6) | (s[1] & 0x3F)]};
    if (lead >= 0xE1 && lead <= 0xEC && left >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80)
      return {3, bmp_[((lead & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F)]};
    if (lead == 0xF0 && left >= 4 && s[1] >= 0x90 && s[1] <= 0x9F && (s[2] & 0xC0) == 0x80 &&
        (s[3] & 0xC0) == 0x80)
      return {4, bmp_[0x10000 | ((s[1] & 0x0F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F)]};
    const utf8::Step decoded = utf8::decode(text, at);
    return {decoded.length, utf8::columns(decoded.cp)};
  }

private:
  const std::uint8_t* bmp_;
};

} // namespace tessik
