#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessik::utf8 {

/// One decoded step of a UTF-8 text: a code point and its length, or an invalid byte (cp < 0,
/// length 1) that the filters pass through unchanged.
struct Step {
  std::int32_t cp;
  std::size_t length;
};

/// Decodes the sequence at `at` (at < text.size()). Overlong forms, surrogates and values above
/// U+10FFFF are invalid bytes.
Step decode(std::string_view text, std::size_t at);

/// The length of `text` without a trailing sequence that is a valid start of a character but is
/// cut short: the part a streaming filter can convert now. The rest waits for the next chunk.
std::size_t completePrefix(std::string_view text);

/// True when the whole text is valid UTF-8.
bool isValid(std::string_view text);

/// Appends the UTF-8 form of a code point.
template <class String> void append(String& out, std::int32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

/// The columns a terminal gives a code point: 0 for combining marks and format characters, 2 for
/// East Asian wide and full-width characters, 1 otherwise (an invalid byte counts 1).
int columns(std::int32_t cp);

/// The columns of a whole text.
std::size_t columns(std::string_view text);

/// The code points that bmpColumnTable holds: the Basic Multilingual Plane and the next.
inline constexpr std::int32_t kTabledCodePoints = 0x20000;

/// The columns of every code point below kTabledCodePoints, as columns(cp) gives them: for loops
/// that count many characters. Built on first use, valid for the program.
const std::uint8_t* bmpColumnTable();

/// True for a letter by Unicode properties (an invalid byte is none).
bool isLetter(std::int32_t cp);
/// A letter, a decimal digit, a combining mark or '_': what continues a word.
bool isWordChar(std::int32_t cp);

} // namespace tessik::utf8
