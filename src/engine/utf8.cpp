#include "engine/utf8.h"

#include <array>
#include <unicode/uchar.h>

namespace tessik::utf8 {

namespace {

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length a lead byte announces, 0 for a byte that cannot start a character.
std::size_t sequenceLength(unsigned char c) {
  if (c < 0x80)
    return 1;
  if (c >= 0xC2 && c <= 0xDF)
    return 2;
  if (c >= 0xE0 && c <= 0xEF)
    return 3;
  if (c >= 0xF0 && c <= 0xF4)
    return 4;
  return 0;
}

// The allowed range of the second byte, which rules out overlong forms, surrogates and values
// above U+10FFFF.
bool secondByteFits(unsigned char lead, unsigned char second) {
  if (!isContinuation(second))
    return false;
  switch (lead) {
  case 0xE0:
    return second >= 0xA0;
  case 0xED:
    return second <= 0x9F;
  case 0xF0:
    return second >= 0x90;
  case 0xF4:
    return second <= 0x8F;
  default:
    return true;
  }
}

} // namespace

Step decode(std::string_view text, std::size_t at) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char lead = s[at];
  const std::size_t length = sequenceLength(lead);
  if (length == 1)
    return {lead, 1};
  if (length == 0 || at + length > text.size() || !secondByteFits(lead, s[at + 1]))
    return {-1, 1};
  std::int32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuation(s[at + i]))
      return {-1, 1};
    cp = (cp << 6) | (s[at + i] & 0x3F);
  }
  return {cp, length};
}

std::size_t completePrefix(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // A cut character has at most three bytes at the end; find its lead byte.
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const unsigned char c = s[n - back];
    if (isContinuation(c))
      continue;
    const std::size_t length = sequenceLength(c);
    if (length <= back)
      return n; // complete, ASCII or not a lead at all
    if (back >= 2 && !secondByteFits(c, s[n - back + 1]))
      return n;
    for (std::size_t i = n - back + 1; i < n; ++i)
      if (!isContinuation(s[i]))
        return n;
    return n - back;
  }
  return n;
}

bool isValid(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Step step = decode(text, i);
    if (step.cp < 0)
      return false;
    i += step.length;
  }
  return true;
}

namespace {

int columnsByProperties(std::int32_t cp) {
  const auto category = static_cast<UCharCategory>(u_charType(cp));
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR ||
      (cp >= 0x1160 && cp <= 0x11FF)) // Hangul medial vowels and final consonants join the syllable
    return 0;
  const auto width =
      static_cast<UEastAsianWidth>(u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH));
  if (width == U_EA_WIDE || width == U_EA_FULLWIDTH)
    return 2;
  // A flag is two regional indicators shown in two columns together.
  if (cp >= 0x1F1E6 && cp <= 0x1F1FF)
    return 1;
  if (u_hasBinaryProperty(cp, UCHAR_EMOJI_PRESENTATION))
    return 2;
  return 1;
}

// The widths of the first two planes (all scripts in use, symbols and emoji), looked up once
// (about a millisecond): asking ICU for each character costs more than the rest of a width count.
struct BmpColumns {
  std::array<std::uint8_t, kTabledCodePoints> width{};
  BmpColumns() {
    for (std::int32_t cp = 0; cp < kTabledCodePoints; ++cp)
      width[static_cast<std::size_t>(cp)] =
          static_cast<std::uint8_t>(cp < 0x300 ? 1 : columnsByProperties(cp));
  }
};

} // namespace

const std::uint8_t* bmpColumnTable() {
  static const BmpColumns bmp;
  return bmp.width.data();
}

int columns(std::int32_t cp) {
  if (cp < 0x300)
    return 1; // ASCII, Latin-1 and invalid bytes
  if (cp < kTabledCodePoints)
    return bmpColumnTable()[cp];
  return columnsByProperties(cp);
}

std::size_t columns(std::string_view text) {
  std::size_t total = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++total;
      ++i;
      continue;
    }
    const Step step = decode(text, i);
    total += static_cast<std::size_t>(columns(step.cp));
    i += step.length;
  }
  return total;
}

bool isLetter(std::int32_t cp) {
  if (cp < 0)
    return false;
  if (cp < 0x80)
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
  return u_isalpha(cp);
}

bool isWordChar(std::int32_t cp) {
  if (cp < 0)
    return false;
  if (cp < 0x80)
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
           cp == '_';
  if (u_isalpha(cp) || u_isdigit(cp))
    return true;
  const auto category = static_cast<UCharCategory>(u_charType(cp));
  return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK ||
         category == U_ENCLOSING_MARK;
}

} // namespace tessik::utf8
