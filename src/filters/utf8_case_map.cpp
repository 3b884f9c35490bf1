#include "filters/utf8_case_map.h"

#include "engine/utf8.h"

#include <cstring>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace tessik {

namespace {

std::string localeOrDefault(std::string locale) {
  return locale.empty() ? std::string(icu::Locale::getDefault().getName()) : locale;
}

bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Makes room for `need` more bytes at `at` in `out`, which is written through a pointer.
char* roomAt(std::string& out, char* at, std::size_t need) {
  const auto used = static_cast<std::size_t>(at - out.data());
  if (out.size() - used < need)
    out.resize(std::max(2 * out.size(), used + need));
  return out.data() + used;
}

} // namespace

TUtf8CaseMap::TUtf8CaseMap(std::string locale, Steps steps)
    : locale_(localeOrDefault(std::move(locale))), steps_(steps),
      upper_(TUtf8CaseTable::of(TUtf8CaseTable::Mapping::Upper, locale_)),
      lower_(TUtf8CaseTable::of(TUtf8CaseTable::Mapping::Lower, locale_)) {
  // ASCII maps as 'a'..'z' to 'A'..'Z' everywhere but where i upper-cases to İ.
  asciiPlain_ = upper_.asciiPlain();
}

void TUtf8CaseMap::appendMapped(std::string& out, std::string_view text, Mapping mapping) const {
  const TUtf8CaseTable& table = tableOf(mapping);
  const std::size_t start = out.size();
  // Most text keeps its length; the rest grows as it needs.
  out.resize(start + text.size() + 2 * TUtf8CaseTable::kRoom);
  char* w = out.data() + start;
  std::size_t at = 0;
  for (;;) {
    const TUtf8CaseTable::Mapped mapped = table.map(text, at, w, out.data() + out.size(), steps_);
    at = mapped.at;
    if (mapped.stop == TUtf8CaseTable::Stop::End)
      break;
    if (mapped.stop == TUtf8CaseTable::Stop::Room) {
      w = roomAt(out, w, text.size() - at + 2 * TUtf8CaseTable::kRoom);
      continue;
    }
    // A character whose mapping depends on its neighbours: its whole word goes to ICU, in place
    // of what the table already wrote for the word's start.
    std::size_t wordStart = at;
    while (wordStart > 0 && !isSeparator(text[wordStart - 1]))
      --wordStart;
    std::size_t wordEnd = at;
    while (wordEnd < text.size() && !isSeparator(text[wordEnd]))
      ++wordEnd;
    wordStart_.resize(4 * (at - wordStart) + 2 * TUtf8CaseTable::kRoom);
    char* startEnd = wordStart_.data();
    table.map(text.substr(0, at), wordStart, startEnd, wordStart_.data() + wordStart_.size(),
              steps_);
    w -= startEnd - wordStart_.data();
    word_.clear();
    appendByIcu(word_, text.substr(wordStart, wordEnd - wordStart), mapping);
    w = roomAt(out, w, word_.size() + text.size() - wordEnd + 2 * TUtf8CaseTable::kRoom);
    std::memcpy(w, word_.data(), word_.size());
    w += word_.size();
    at = wordEnd;
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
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

void TUtf8CaseMap::appendOne(std::string& out, std::int32_t cp, std::string_view bytes,
                             Mapping mapping) const {
  if (cp < 0) {
    out.append(bytes);
    return;
  }
  if (mapping != Mapping::Title && cp >= 0x80 && tableOf(mapping).appendOne(out, cp))
    return;
  if (cp < 0x80 && asciiPlain_) {
    char c = static_cast<char>(cp);
    if (mapping == Mapping::Lower && c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    else if (mapping != Mapping::Lower && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    out.push_back(c);
    return;
  }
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
