/*
 * Maps the case of UTF-8 text, either whole or one character at a time. Whole texts go through
 * appendMapped, which handles ASCII words itself and gives only the other words to ICU. Single
 * characters go through appendOne, which takes a similar short cut for ASCII and otherwise
 * converts through UTF-16. Both short cuts depend on asciiPlain_, set once in the constructor.
 * Where ICU reports a failure, the source bytes are appended unchanged.
 */
#include "filters/utf8_case_map.h"

#include "engine/utf8.h"

#include <cstring>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace tessik {

TUtf8CaseMap::TUtf8CaseMap(std::string locale) : locale_(std::move(locale)) {
  if (locale_.empty())
    locale_ = icu::Locale::getDefault().getName();
  const std::string language = icu::Locale(locale_.c_str()).getLanguage();
  asciiPlain_ = language != "tr" && language != "az";
}

namespace {

bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Grows `out` first and writes into it, so `text` must not be a view of `out`.
void appendAscii(std::string& out, std::string_view text, bool toUpper) {
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* to = out.data() + start;
  const unsigned char from = toUpper ? 'a' : 'A';
  // Without branches, so the compiler can work on many bytes at once.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The subtraction wraps in an unsigned byte, so one comparison tests both ends of the range.
    // For upper case, 'k' (0x6B) gives 10 and flips to 'K' (0x4B), while '@' (0x40) gives 223 and
    // stays.
    to[i] = static_cast<char>(c ^ (static_cast<unsigned char>(c - from) < 26 ? 0x20 : 0));
  }
}

// The first byte from `at` on that is not ASCII, or the text's size.
std::size_t firstNonAscii(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  // Tests eight bytes at once; memcpy allows any alignment. The loop below finds the exact byte in
  // the last block or the short tail.
  while (at + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if (word & kHighBits)
      break;
    at += 8;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
    ++at;
  return at;
}

} // namespace

// In "ab cdé f g" the first other byte is at 5. The search back stops at 3 and the search forward
// at 7, so "ab " is mapped as ASCII, "cdé" goes to ICU, and the next round maps " f g" as ASCII.
void TUtf8CaseMap::appendMapped(std::string& out, std::string_view text, Mapping mapping) const {
  if (!asciiPlain_) {
    appendByIcu(out, text, mapping);
    return;
  }
  // Words of ASCII map by themselves; a word that holds anything else goes to ICU whole, since
  // its characters' mappings may depend on each other (a final sigma, accents), never on a
  // character beyond a blank or a line end.
  const bool toUpper = mapping == Mapping::Upper;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t high = firstNonAscii(text, at);
    if (high == text.size()) {
      appendAscii(out, text.substr(at), toUpper);
      return;
    }
    std::size_t wordStart = high;
    while (wordStart > at && !isSeparator(text[wordStart - 1]))
      --wordStart;
    appendAscii(out, text.substr(at, wordStart - at), toUpper);
    std::size_t wordEnd = high;
    while (wordEnd < text.size() && !isSeparator(text[wordEnd]))
      ++wordEnd;
    appendByIcu(out, text.substr(wordStart, wordEnd - wordStart), mapping);
    at = wordEnd;
  }
}

// ICU appends straight to `out` through the sink; the text size is only a hint for how much room
// to reserve. Any mapping other than Upper is treated as lower case here.
void TUtf8CaseMap::appendByIcu(std::string& out, std::string_view text, Mapping mapping) const {
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
  if (mapping == Mapping::Upper)
    icu::CaseMap::utf8ToUpper(locale_.c_str(), 0, piece, sink, nullptr, status);
  else
    icu::CaseMap::utf8ToLower(locale_.c_str(), 0, piece, sink, nullptr, status);
  if (U_FAILURE(status))
    out.append(text);
}

void TUtf8CaseMap::appendUpper(std::string& out, std::string_view text) const {
  appendMapped(out, text, Mapping::Upper);
}

void TUtf8CaseMap::appendLower(std::string& out, std::string_view text) const {
  appendMapped(out, text, Mapping::Lower);
}

// The character is mapped without its neighbours, so a lone Σ always becomes σ. Callers that need
// the final form must lower the whole word or handle it themselves, as toggle case does.
void TUtf8CaseMap::appendOne(std::string& out, std::int32_t cp, std::string_view bytes,
                             Mapping mapping) const {
  if (cp < 0) {
    out.append(bytes);
    return;
  }
  if (cp < 0x80 && asciiPlain_) {
    char c = static_cast<char>(cp);
    // For ASCII, title case is the same as upper case, hence the test for "not Lower" in the
    // second branch.
    if (mapping == Mapping::Lower && c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    else if (mapping != Mapping::Lower && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    out.push_back(c);
    return;
  }
  // Two units hold any character, as those above U+FFFF take a surrogate pair. The result may be
  // longer than the source: ß fills two units of `mapped` with "SS".
  UChar source[2];
  int32_t sourceLength = 0;
  U16_APPEND_UNSAFE(source, sourceLength, cp);
  UChar mapped[8];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  switch (mapping) {
  case Mapping::Upper:
    length = u_strToUpper(mapped, 8, source, sourceLength, locale_.c_str(), &status);
    break;
  case Mapping::Lower:
    length = u_strToLower(mapped, 8, source, sourceLength, locale_.c_str(), &status);
    break;
  case Mapping::Title:
    length = u_strToTitle(mapped, 8, source, sourceLength, nullptr, locale_.c_str(), &status);
    break;
  }
  // A result that does not fit is reported as an error with the length it would need, so `mapped`
  // is not read beyond its end.
  if (U_FAILURE(status) || length > 8) {
    out.append(bytes);
    return;
  }
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(mapped, i, length, c);
    utf8::append(out, c);
  }
}

void TUtf8CaseMap::appendUpper(std::string& out, std::int32_t cp, std::string_view bytes) const {
  appendOne(out, cp, bytes, Mapping::Upper);
}

void TUtf8CaseMap::appendLower(std::string& out, std::int32_t cp, std::string_view bytes) const {
  appendOne(out, cp, bytes, Mapping::Lower);
}

void TUtf8CaseMap::appendTitle(std::string& out, std::int32_t cp, std::string_view bytes) const {
  appendOne(out, cp, bytes, Mapping::Title);
}

bool TUtf8CaseMap::changesInUpper(std::int32_t cp) {
  if (cp < 0)
    return false;
  // This is also true for ß, whose upper case is two letters, and does not depend on the locale.
  return u_hasBinaryProperty(cp, UCHAR_CHANGES_WHEN_UPPERCASED);
}

} // namespace tessik
