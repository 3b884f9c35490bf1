#include "filters/utf8_case_map.h"

#include "engine/utf8.h"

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

void TUtf8CaseMap::appendUpper(std::string& out, std::string_view text) const {
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToUpper(locale_.c_str(), 0,
                            icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                            nullptr, status);
  if (U_FAILURE(status))
    out.append(text);
}

void TUtf8CaseMap::appendLower(std::string& out, std::string_view text) const {
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower(locale_.c_str(), 0,
                            icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                            nullptr, status);
  if (U_FAILURE(status))
    out.append(text);
}

void TUtf8CaseMap::appendOne(std::string& out, std::int32_t cp, std::string_view bytes,
                             Mapping mapping) const {
  if (cp < 0) {
    out.append(bytes);
    return;
  }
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
  return u_hasBinaryProperty(cp, UCHAR_CHANGES_WHEN_UPPERCASED);
}

} // namespace tessik
