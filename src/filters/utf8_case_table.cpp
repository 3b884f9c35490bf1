#include "filters/utf8_case_table.h"

#include "engine/utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <forward_list>
#include <memory>
#include <mutex>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/ustring.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessik {

static_assert(std::endian::native == std::endian::little, "entries hold their bytes low first");

namespace {

constexpr std::uint32_t kCodePoints = 0x110000;

std::u16string icuMapped(std::u16string_view text, TUtf8CaseTable::Mapping mapping,
                         const char* locale) {
  char16_t mapped[32];
  UErrorCode status = U_ZERO_ERROR;
  const auto* source = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  auto* target = reinterpret_cast<UChar*>(mapped);
  const int32_t size = mapping == TUtf8CaseTable::Mapping::Upper
                           ? u_strToUpper(target, 32, source, length, locale, &status)
                           : u_strToLower(target, 32, source, length, locale, &status);
  if (U_FAILURE(status) || size > 32)
    return std::u16string(text);
  return std::u16string(mapped, static_cast<std::size_t>(size));
}

std::u16string utf16Of(std::uint32_t cp) {
  std::u16string text;
  if (cp <= 0xFFFF) {
    text.push_back(static_cast<char16_t>(cp));
  } else {
    text.push_back(static_cast<char16_t>(U16_LEAD(cp)));
    text.push_back(static_cast<char16_t>(U16_TRAIL(cp)));
  }
  return text;
}

// Which of ICU's rules that look at neighbouring characters apply in a locale, found by asking
// ICU itself how it maps a telling example.
struct ContextRules {
  bool turkic = false;     // I and a combining dot above in lower case
  bool lithuanian = false; // I, J and Į before accents in lower case; a dot above in upper case
  bool greek = false;      // accents dropped and kept by their neighbours in upper case
};

ContextRules contextRulesOf(const char* locale) {
  using Mapping = TUtf8CaseTable::Mapping;
  ContextRules rules;
  rules.turkic = icuMapped(u"i", Mapping::Upper, locale) == u"\u0130";
  rules.lithuanian = icuMapped(u"\u00CC", Mapping::Lower, locale) == u"i\u0307\u0300";
  rules.greek = icuMapped(u"\u03AC", Mapping::Upper, locale) == u"\u0391";
  return rules;
}

struct Published {
  struct Key {
    TUtf8CaseTable::Mapping mapping;
    std::string language;
  };
  std::mutex lock;
  std::forward_list<std::pair<Key, std::unique_ptr<const TUtf8CaseTable>>> tables;
};

Published& published() {
  static Published instance;
  return instance;
}

} // namespace

const TUtf8CaseTable& TUtf8CaseTable::of(Mapping mapping, const std::string& locale) {
  // ICU's case mappings differ by language only, so one table serves every locale of a language.
  const std::string language = icu::Locale(locale.c_str()).getLanguage();
  Published& all = published();
  std::lock_guard guard(all.lock);
  for (const auto& [key, table] : all.tables)
    if (key.mapping == mapping && key.language == language)
      return *table;
  all.tables.emplace_front(Published::Key{mapping, language},
                           std::unique_ptr<const TUtf8CaseTable>(new TUtf8CaseTable(
                               mapping, language.empty() ? std::string("root") : language)));
  return *all.tables.front().second;
}

void TUtf8CaseTable::set(std::uint32_t cp, Entry entry) {
  std::uint16_t& block = blockOf_[cp >> kBlockBits];
  if (block == 0) {
    block = static_cast<std::uint16_t>(entries_.size() >> kBlockBits);
    entries_.resize(entries_.size() + (std::size_t{1} << kBlockBits));
    // Within a block that changes, the characters that stay hold their own bytes, so that every
    // entry there is written the same way.
    const std::uint32_t first = cp & ~((1u << kBlockBits) - 1);
    for (std::uint32_t c = first; c < first + (1u << kBlockBits); ++c) {
      if (c >= 0xD800 && c <= 0xDFFF)
        continue;
      std::string bytes;
      utf8::append(bytes, static_cast<std::int32_t>(c));
      Entry own = Entry{bytes.size()} << kLengthShift;
      std::memcpy(&own, bytes.data(), bytes.size());
      entries_[(std::size_t{block} << kBlockBits) | (c - first)] = own;
    }
  }
  entries_[(std::size_t{block} << kBlockBits) | (cp & ((1u << kBlockBits) - 1))] = entry;
}

TUtf8CaseTable::TUtf8CaseTable(Mapping mapping, const std::string& locale)
    : blockOf_(kCodePoints >> kBlockBits, 0), entries_(std::size_t{1} << kBlockBits, 0),
      upper_(mapping == Mapping::Upper) {
  const char* name = locale.c_str();
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet changing;
  changing.applyIntPropertyValue(
      upper_ ? UCHAR_CHANGES_WHEN_UPPERCASED : UCHAR_CHANGES_WHEN_LOWERCASED, 1, status);
  for (int32_t range = 0; U_SUCCESS(status) && range < changing.getRangeCount(); ++range) {
    for (UChar32 cp = changing.getRangeStart(range); cp <= changing.getRangeEnd(range); ++cp) {
      const std::u16string mapped =
          icuMapped(utf16Of(static_cast<std::uint32_t>(cp)), mapping, name);
      std::string bytes;
      for (std::size_t i = 0; i < mapped.size();) {
        UChar32 c;
        U16_NEXT(mapped.data(), i, mapped.size(), c);
        utf8::append(bytes, c);
      }
      Entry entry = kContext;
      if (bytes.size() < 8) {
        entry = Entry{bytes.size()} << kLengthShift;
        std::memcpy(&entry, bytes.data(), bytes.size());
      }
      set(static_cast<std::uint32_t>(cp), entry);
    }
  }

  const ContextRules rules = contextRulesOf(name);
  auto needsContext = [this](std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t cp = first; cp <= last; ++cp)
      set(cp, kContext);
  };
  if (upper_) {
    if (rules.lithuanian)
      needsContext(0x0307, 0x0307);
    if (rules.greek) {
      needsContext(0x0300, 0x036F);
      needsContext(0x0370, 0x03FF);
      needsContext(0x1F00, 0x1FFF);
      needsContext(0x2126, 0x2126);
    }
  } else {
    // A capital sigma at the end of a word lower-cases to the final form.
    needsContext(0x03A3, 0x03A3);
    if (rules.turkic) {
      needsContext('I', 'I');
      needsContext(0x0307, 0x0307);
    }
    if (rules.lithuanian) {
      needsContext('I', 'J');
      needsContext(0x012E, 0x012E);
    }
  }

  for (std::uint32_t c = 0; c < 0x80; ++c) {
    const bool letter = upper_ ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z');
    const Entry plain = (Entry{1} << kLengthShift) | (letter ? c ^ 0x20 : c);
    const Entry entry = entryOf(c);
    if (entry != 0 && entry != plain)
      asciiPlain_ = false;
  }
  for (std::uint32_t high6 = 0; high6 < kindOf3_.size(); ++high6) {
    const std::uint32_t cp = high6 << 6;
    kindOf3_[high6] = cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) ? Kind::Invalid
                      : blockOf_[high6] == 0                       ? Kind::Caseless
                                                                   : Kind::Cased;
  }
  for (std::uint32_t high6 = 0; high6 < kindOf4_.size(); ++high6) {
    const std::uint32_t cp = high6 << 6;
    kindOf4_[high6] = cp < 0x10000 || cp >= kCodePoints ? Kind::Invalid
                      : blockOf_[high6] == 0            ? Kind::Caseless
                                                        : Kind::Cased;
  }
  for (std::uint32_t cp = 0x80; cp < 0x800; ++cp) {
    const Entry entry = entryOf(cp);
    if (entry == 0)
      pairs_[cp] = static_cast<std::uint16_t>(0x80C0 | (cp >> 6) | ((cp & 0x3F) << 8));
    else if (!(entry & kContext) && (entry >> kLengthShift) == 2)
      pairs_[cp] = static_cast<std::uint16_t>(entry);
  }
}

bool TUtf8CaseTable::appendOne(std::string& out, std::int32_t cp) const {
  const Entry entry = entryOf(static_cast<std::uint32_t>(cp));
  if (entry & kContext)
    return false;
  if (entry == 0) {
    utf8::append(out, cp);
    return true;
  }
  char bytes[8];
  std::memcpy(bytes, &entry, 8);
  out.append(bytes, static_cast<std::size_t>(entry >> kLengthShift));
  return true;
}

namespace {

inline bool continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

} // namespace

bool TUtf8CaseTable::mapCharacter(std::string_view text, std::size_t& at, char*& out) const {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const unsigned char b0 = s[at];
  std::uint32_t cp = b0;
  std::size_t length = 1;
  if (b0 >= 0x80) {
    length = 0;
    if (b0 >= 0xC2 && b0 < 0xE0) {
      if (at + 1 < size && continuation(s[at + 1])) {
        cp = (std::uint32_t{b0 & 0x1Fu} << 6) | (s[at + 1] & 0x3Fu);
        length = 2;
      }
    } else if (b0 >= 0xE0 && b0 < 0xF0) {
      if (at + 2 < size && continuation(s[at + 1]) && continuation(s[at + 2])) {
        cp = (std::uint32_t{b0 & 0x0Fu} << 12) | (std::uint32_t{s[at + 1] & 0x3Fu} << 6) |
             (s[at + 2] & 0x3Fu);
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF))
          length = 3;
      }
    } else if (b0 >= 0xF0 && b0 < 0xF5) {
      if (at + 3 < size && continuation(s[at + 1]) && continuation(s[at + 2]) &&
          continuation(s[at + 3])) {
        cp = (std::uint32_t{b0 & 0x07u} << 18) | (std::uint32_t{s[at + 1] & 0x3Fu} << 12) |
             (std::uint32_t{s[at + 2] & 0x3Fu} << 6) | (s[at + 3] & 0x3Fu);
        if (cp >= 0x10000 && cp < kCodePoints)
          length = 4;
      }
    }
    if (length == 0) {
      // An invalid byte is copied; whatever follows is read afresh.
      *out++ = static_cast<char>(b0);
      ++at;
      return true;
    }
  }
  const Entry entry = entryOf(cp);
  if (entry & kContext)
    return false;
  if (entry == 0) {
    std::memcpy(out, s + at, length);
    out += length;
  } else {
    std::memcpy(out, &entry, 8);
    out += entry >> kLengthShift;
  }
  at += length;
  return true;
}

#if defined(__SSE2__)
bool TUtf8CaseTable::mapBlock(const unsigned char* s, std::size_t& at, char*& out) const {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
  // ASCII letters flip their case bit; bytes from 0x80 on are negative here and never letters.
  const char first = upper_ ? 'a' : 'A';
  const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(first - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8(first + 26)));
  const __m128i flipped = _mm_xor_si128(bytes, _mm_and_si128(letters, _mm_set1_epi8(0x20)));
  const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
  if (high == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), flipped);
    at += 16;
    out += 16;
    return true;
  }
  auto bytesLike = [&bytes](char mask, char value) {
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(mask)), _mm_set1_epi8(value))));
  };
  const unsigned following = bytesLike(static_cast<char>(0xC0), static_cast<char>(0x80));
  const unsigned lead2 = bytesLike(static_cast<char>(0xE0), static_cast<char>(0xC0));
  const unsigned lead3 = bytesLike(static_cast<char>(0xF0), static_cast<char>(0xE0));
  const unsigned lead4 = bytesLike(static_cast<char>(0xF8), static_cast<char>(0xF0));
  // Every byte from 0x80 on must be a lead or a continuation, and the continuation bytes must be
  // exactly those the leads call for; a character may run up to three bytes past the block.
  // Where that fails, the block ends at the character that is wrong.
  const unsigned leads = lead2 | lead3 | lead4;
  const unsigned expected =
      (lead2 << 1) | (lead3 << 1) | (lead3 << 2) | (lead4 << 1) | (lead4 << 2) | (lead4 << 3);
  unsigned wrong = ((expected & 0xFFFF) ^ following) | (high & ~(following | leads));
  // The bits past the block are 0, 1, 11 or 111: one for each byte a character runs past it.
  const unsigned over = expected >> 16;
  int past = static_cast<int>((over & 1) + (over >> 1 & 1) + (over >> 2 & 1));
  for (int j = 0; j < past; ++j)
    if (!continuation(s[at + 16 + j]))
      wrong |= 1u << 15;
  unsigned end = 16 + static_cast<unsigned>(past);
  if (wrong != 0) {
    // The first wrong byte is a stray continuation or a byte a lead before it called for: the
    // block ends at that lead, or at the byte itself when no lead comes before it.
    const unsigned first = static_cast<unsigned>(std::countr_zero(wrong));
    const unsigned before = leads & ((2u << first) - 1);
    end = before != 0 ? 31u - static_cast<unsigned>(std::countl_zero(before)) : first;
    past = 0;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), flipped);
  std::memcpy(out + 16, s + at + 16, 4);
  // Characters that change their length, need their neighbours or are not valid end the block
  // too: everything before the first of them is written.
  const unsigned inBlock = end >= 16 ? 0xFFFFu : (1u << end) - 1;
  for (unsigned m = lead2 & inBlock; m != 0; m &= m - 1) {
    const unsigned i = static_cast<unsigned>(std::countr_zero(m));
    const std::uint16_t pair = pairs_[((s[at + i] & 0x1Fu) << 6) | (s[at + i + 1] & 0x3Fu)];
    if (pair == 0) {
      end = std::min(end, i);
      break;
    }
    std::memcpy(out + i, &pair, 2);
  }
  for (unsigned m = (lead3 | lead4) & inBlock; m != 0; m &= m - 1) {
    const unsigned i = static_cast<unsigned>(std::countr_zero(m));
    if (i >= end)
      break;
    const unsigned char* c = s + at + i;
    const bool four = (c[0] & 0xF8) == 0xF0;
    // Most three- and four-byte characters (CJK, Hangul, emoji) are in blocks without case:
    // their first bytes alone tell.
    const std::uint32_t high6 = four ? (std::uint32_t{c[0] & 0x07u} << 12) |
                                           (std::uint32_t{c[1] & 0x3Fu} << 6) | (c[2] & 0x3Fu)
                                     : (std::uint32_t{c[0] & 0x0Fu} << 6) | (c[1] & 0x3Fu);
    const Kind kind = four ? kindOf4_[high6] : kindOf3_[high6];
    if (kind == Kind::Caseless)
      continue;
    if (kind == Kind::Invalid) {
      end = i;
      break;
    }
    const std::uint32_t cp = four ? (high6 << 6) | (c[3] & 0x3Fu) : (high6 << 6) | (c[2] & 0x3Fu);
    const Entry entry = entryOf(cp);
    if (entry == 0)
      continue;
    if ((entry & kContext) || (entry >> kLengthShift) != (four ? 4u : 3u)) {
      end = i;
      break;
    }
    std::memcpy(out + i, &entry, four ? 4 : 3);
  }
  at += end;
  out += end;
  return end == 16 + static_cast<unsigned>(past);
}
#endif

TUtf8CaseTable::Mapped TUtf8CaseTable::map(std::string_view text, std::size_t at, char*& out,
                                           const char* limit) const {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  while (at < size) {
    if (limit - out < static_cast<std::ptrdiff_t>(kRoom))
      return {at, Stop::Room};
#if defined(__SSE2__)
    // Sixteen bytes at a time where ASCII maps plainly and every character in them keeps its
    // length; any other block is mapped character by character.
    if (asciiPlain_ && at + 20 <= size) {
      if (!mapBlock(s, at, out) && !mapCharacter(text, at, out))
        return {at, Stop::Context};
      continue;
    }
#endif
    if (!mapCharacter(text, at, out))
      return {at, Stop::Context};
  }
  return {size, Stop::End};
}

} // namespace tessik
