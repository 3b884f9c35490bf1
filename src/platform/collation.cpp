#include "platform/collation.h"

#include "platform/code_page.h"
#include "platform/windows_1252.h"

#include <array>
#include <cstdlib>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace tessik {

namespace {

// 0 marks a byte left out of comparisons: the hyphen and the apostrophe, which word order skips
// so that "co-op" sorts with "coop".
constexpr char16_t kIgnored = 0;

std::array<char16_t, 256> unicodeTable() {
  std::array<char16_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = windows1252Character(static_cast<unsigned char>(c));
  table['-'] = kIgnored;
  table['\''] = kIgnored;
  return table;
}

const std::array<char16_t, 256> kUnicode = unicodeTable();

std::string withoutCodeSet(std::string_view name) {
  const std::size_t cut = name.find_first_of(".@");
  return std::string(name.substr(0, cut));
}

// The user's collation locale without its code set; empty when none is set.
std::string userLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0')
      return withoutCodeSet(value);
  }
  return {};
}

// No locale, or one that orders by bytes.
bool isByteOrderLocale(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX";
}

} // namespace

std::string userCollationLocale() {
  std::string name = userLocaleName();
  return isByteOrderLocale(name) ? "root" : name;
}

bool userCollationIsByteOrder() {
  return isByteOrderLocale(userLocaleName());
}

namespace {

void appendUtf8(std::string& out, UChar32 c) {
  char bytes[4];
  int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(bytes, static_cast<std::size_t>(length));
}

} // namespace

std::string_view TCollation::orderedBytes(std::string_view text, std::string& folded) const {
  if (!ignoreCase_)
    return text;
  folded.clear();
  if (!utf8_) {
    ansiCodePage().appendLower(text, folded);
    return folded;
  }
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0)
      folded.append(
          text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    else
      appendUtf8(folded, u_foldCase(c, U_FOLD_CASE_DEFAULT));
  }
  return folded;
}

void TCollation::CloseCollator::operator()(UCollator* collator) const {
  ucol_close(collator);
}

TCollation::TCollation(bool ignoreCase) : TCollation(userCollationLocale(), ignoreCase) {
  if (userCollationIsByteOrder()) {
    byteOrder_ = true;
    locale_ = "C";
  }
}

TCollation::TCollation(std::string_view locale, bool ignoreCase) : ignoreCase_(ignoreCase) {
  const std::string name(locale);
  UErrorCode status = U_ZERO_ERROR;
  collator_.reset(ucol_open(name.c_str(), &status));
  if (U_FAILURE(status) || !collator_) {
    status = U_ZERO_ERROR;
    collator_.reset(ucol_open("", &status));
  }
  if (!collator_) {
    // Only an ICU without its data gets here; texts then compare by their bytes.
    locale_ = "none";
    return;
  }
  // Case and accents count; the order otherwise is the locale's own.
  ucol_setStrength(collator_.get(), UCOL_TERTIARY);
  status = U_ZERO_ERROR;
  const char* actual = ucol_getLocaleByType(collator_.get(), ULOC_ACTUAL_LOCALE, &status);
  locale_ = (U_SUCCESS(status) && actual != nullptr && *actual != '\0') ? actual : "root";
}

TCollation::TCollation(UCollator* collator, bool ignoreCase, std::string locale)
    : collator_(collator), ignoreCase_(ignoreCase), locale_(std::move(locale)) {}

TCollation::~TCollation() = default;

std::unique_ptr<TCollation> TCollation::clone() const {
  std::unique_ptr<TCollation> cloned;
  UErrorCode status = U_ZERO_ERROR;
  UCollator* copy = collator_ ? ucol_clone(collator_.get(), &status) : nullptr;
  if (copy != nullptr && U_SUCCESS(status))
    cloned.reset(new TCollation(copy, ignoreCase_, locale_));
  else
    cloned = std::make_unique<TCollation>(locale_, ignoreCase_);
  cloned->utf8_ = utf8_;
  cloned->byteOrder_ = byteOrder_;
  cloned->locale_ = locale_;
  return cloned;
}

void TCollation::convertUtf8(std::string_view text, std::u16string& out) const {
  out.clear();
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      // Each byte of an invalid sequence as a lone surrogate: distinct, and never equal to text.
      for (int32_t k = start; k < i; ++k)
        out.push_back(static_cast<char16_t>(0xDC00 + s[k]));
      continue;
    }
    if (c == '-' || c == '\'')
      continue;
    if (ignoreCase_)
      c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    if (c <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
}

void TCollation::convert(std::string_view text, std::u16string& out) const {
  if (utf8_) {
    convertUtf8(text, out);
    return;
  }
  out.resize(text.size());
  const ByteTable& lower = ansiCodePage().lowerTable();
  std::size_t n = 0;
  for (const char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (ignoreCase_)
      c = lower[c];
    const char16_t u = kUnicode[c];
    if (u != kIgnored || c == 0)
      out[n++] = u;
  }
  out.resize(n);
}

int TCollation::compare(std::string_view a, std::string_view b) {
  if (a == b)
    return 0;
  if (byteOrder_) {
    const std::string_view first = orderedBytes(a, firstBytes_);
    const std::string_view second = orderedBytes(b, secondBytes_);
    return first < second ? -1 : first > second ? 1 : 0;
  }
  convert(a, first_);
  convert(b, second_);
  if (!collator_)
    return first_ < second_ ? -1 : first_ > second_ ? 1 : 0;
  const UCollationResult result =
      ucol_strcoll(collator_.get(), first_.data(), static_cast<int32_t>(first_.size()),
                   second_.data(), static_cast<int32_t>(second_.size()));
  return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

void TCollation::appendSortKey(std::string_view text, std::string& key) {
  if (byteOrder_) {
    key += orderedBytes(text, firstBytes_);
    return;
  }
  convert(text, first_);
  if (!collator_) {
    for (const char16_t u : first_) {
      key += static_cast<char>(u >> 8);
      key += static_cast<char>(u & 0xFF);
    }
    return;
  }
  const std::size_t start = key.size();
  // Keys of Latin text are rarely longer than three bytes per character.
  std::size_t room = 3 * first_.size() + 16;
  for (;;) {
    key.resize(start + room);
    const int32_t length =
        ucol_getSortKey(collator_.get(), first_.data(), static_cast<int32_t>(first_.size()),
                        reinterpret_cast<uint8_t*>(key.data() + start), static_cast<int32_t>(room));
    if (length > 0 && static_cast<std::size_t>(length) <= room) {
      // Without the terminating zero: bytewise order with shorter-first gives the same result.
      key.resize(start + static_cast<std::size_t>(length) - 1);
      return;
    }
    if (length <= 0) {
      key.resize(start);
      return;
    }
    room = static_cast<std::size_t>(length) + 16;
  }
}

} // namespace tessik
