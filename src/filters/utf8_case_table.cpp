#include "filters/utf8_case_table.h"

#include "engine/byte_scan.h"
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
#if defined(TESSIK_WIDE_SCAN)
#include <immintrin.h>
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
    pairWords_[cp] = pairs_[cp];
  }
  for (std::uint32_t low = 0; low < 16; ++low)
    for (std::uint32_t next = 0; next < 64; ++next)
      if (kindOf3_[(low << 6) | next] != Kind::Caseless)
        casedGroups3_[low] = static_cast<std::uint8_t>(casedGroups3_[low] | (1u << (next >> 3)));
  caselessEmoji_ = true;
  for (std::uint32_t high6 = 0x1F000 >> 6; high6 < 0x20000 >> 6; ++high6)
    caselessEmoji_ = caselessEmoji_ && kindOf4_[high6] == Kind::Caseless;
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
namespace {

// What the sixteen bytes of a block hold: masks of the positions of each kind of lead byte, and
// where the valid characters end.
struct BlockShape {
  __m128i bytes;
  // ASCII letters with their case flipped, every other byte as it is.
  __m128i flipped;
  unsigned high;
  unsigned lead2;
  unsigned lead3;
  unsigned lead4;
  // Bytes from 0x80 on in the wrong place, and the continuations called for past the block.
  unsigned wrong;
  unsigned over;
  // Where the block ends (findEnd): past the last character (up to three bytes past the
  // block), or at the first character that is not valid.
  unsigned end;
  // `end` when every character is valid.
  unsigned full;
};

inline BlockShape shapeOf(const unsigned char* p, bool upper) {
  BlockShape block;
  block.bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i bytes = block.bytes;
  // ASCII letters flip their case bit; bytes from 0x80 on are negative here and never letters.
  const char first = upper ? 'a' : 'A';
  const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(first - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8(first + 26)));
  block.flipped = _mm_xor_si128(bytes, _mm_and_si128(letters, _mm_set1_epi8(0x20)));
  block.high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
  if (block.high == 0)
    return block;
  auto bytesLike = [&bytes](char mask, char value) {
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(mask)), _mm_set1_epi8(value))));
  };
  const unsigned following = bytesLike(static_cast<char>(0xC0), static_cast<char>(0x80));
  block.lead2 = bytesLike(static_cast<char>(0xE0), static_cast<char>(0xC0));
  block.lead3 = bytesLike(static_cast<char>(0xF0), static_cast<char>(0xE0));
  block.lead4 = bytesLike(static_cast<char>(0xF8), static_cast<char>(0xF0));
  const unsigned lead2 = block.lead2, lead3 = block.lead3, lead4 = block.lead4;
  // Every byte from 0x80 on must be a lead or a continuation, and the continuation bytes must be
  // exactly those the leads call for; a character may run up to three bytes past the block.
  const unsigned leads = lead2 | lead3 | lead4;
  const unsigned expected =
      (lead2 << 1) | (lead3 << 1) | (lead3 << 2) | (lead4 << 1) | (lead4 << 2) | (lead4 << 3);
  block.wrong = ((expected & 0xFFFF) ^ following) | (block.high & ~(following | leads));
  // The bits past the block are 0, 1, 11 or 111: one for each byte a character runs past it.
  block.over = expected >> 16;
  return block;
}

// How many of the (up to three) bytes at p continue a character.
inline unsigned continuations(const unsigned char* p) {
  const unsigned first = (p[0] & 0xC0) == 0x80;
  const unsigned second = first & ((p[1] & 0xC0) == 0x80);
  return first + second + (second & ((p[2] & 0xC0) == 0x80));
}

// Where the block at p ends: past its last character when every one is valid (`full`), else at
// the first that is not.
inline void findEnd(BlockShape& block, const unsigned char* p) {
  const unsigned over = block.over;
  const unsigned past = (over & 1) + (over >> 1 & 1) + (over >> 2 & 1);
  unsigned wrong = block.wrong;
  if (continuations(p + 16) < past)
    wrong |= 1u << 15;
  block.end = block.full = 16 + past;
  if (wrong != 0) {
    // The first wrong byte is a stray continuation or a byte a lead before it called for: the
    // block ends at that lead, or at the byte itself when no lead comes before it.
    const unsigned leads = block.lead2 | block.lead3 | block.lead4;
    const unsigned firstWrong = static_cast<unsigned>(std::countr_zero(wrong));
    const unsigned before = leads & ((2u << firstWrong) - 1);
    block.end = before != 0 ? 31u - static_cast<unsigned>(std::countl_zero(before)) : firstWrong;
    block.full = 16;
  }
}

// True when the block at p holds only valid characters and the bytes past it that continue its
// last one are exactly those it calls for: the block then ends 16 + `past` bytes on.
inline bool wholeBlock(const BlockShape& block, unsigned past) {
  return block.wrong == 0 && block.over == (1u << past) - 1;
}

inline unsigned firstBits(unsigned end) {
  return end >= 16 ? 0xFFFFu : (1u << end) - 1;
}

} // namespace

inline unsigned TUtf8CaseTable::mapLongCharacters(const unsigned char* p, char* out, unsigned leads,
                                                  unsigned end) const {
  for (unsigned m = leads; m != 0; m &= m - 1) {
    const unsigned i = static_cast<unsigned>(std::countr_zero(m));
    if (i >= end)
      break;
    const unsigned char* c = p + i;
    const bool four = (c[0] & 0xF8) == 0xF0;
    // Most three- and four-byte characters (CJK, Hangul, emoji) are in blocks without case:
    // their first bytes alone tell.
    const std::uint32_t high6 = four ? (std::uint32_t{c[0] & 0x07u} << 12) |
                                           (std::uint32_t{c[1] & 0x3Fu} << 6) | (c[2] & 0x3Fu)
                                     : (std::uint32_t{c[0] & 0x0Fu} << 6) | (c[1] & 0x3Fu);
    const Kind kind = four ? kindOf4_[high6] : kindOf3_[high6];
    if (kind == Kind::Caseless)
      continue;
    if (kind == Kind::Invalid)
      return i;
    const std::uint32_t cp = four ? (high6 << 6) | (c[3] & 0x3Fu) : (high6 << 6) | (c[2] & 0x3Fu);
    const Entry entry = entryOf(cp);
    if (entry == 0)
      continue;
    if ((entry & kContext) || (entry >> kLengthShift) != (four ? 4u : 3u))
      return i;
    std::memcpy(out + i, &entry, four ? 4 : 3);
  }
  return end;
}

bool TUtf8CaseTable::mapBlock(const unsigned char* s, std::size_t& at, char*& out) const {
  const unsigned char* const p = s + at;
  char* const o = out;
  BlockShape block = shapeOf(p, upper_);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block.flipped);
  if (block.high == 0) {
    at += 16;
    out += 16;
    return true;
  }
  findEnd(block, p);
  std::memcpy(o + 16, p + 16, 4);
  unsigned end = block.end;
  // Characters that change their length, need their neighbours or are not valid end the block
  // too: everything before the first of them is written.
  const unsigned inBlock = firstBits(end);
  for (unsigned m = block.lead2 & inBlock; m != 0; m &= m - 1) {
    const unsigned i = static_cast<unsigned>(std::countr_zero(m));
    const std::uint16_t pair = pairs_[((p[i] & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu)];
    if (pair == 0) {
      end = std::min(end, i);
      break;
    }
    std::memcpy(o + i, &pair, 2);
  }
  end = mapLongCharacters(p, o, (block.lead3 | block.lead4) & inBlock, end);
  at += end;
  out += end;
  return end == block.full;
}

bool TUtf8CaseTable::mapBlocks(const unsigned char* s, std::size_t size, std::size_t& at,
                               char*& out, const char* limit) const {
  std::size_t a = at;
  char* o = out;
  bool whole = true;
  while (a + 20 <= size && limit - o >= static_cast<std::ptrdiff_t>(kRoom)) {
    const unsigned char* const p = s + a;
    const BlockShape block = shapeOf(p, upper_);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block.flipped);
    if (block.high == 0) {
      a += 16;
      o += 16;
      continue;
    }
    // Where the next block starts depends on the bytes alone, and the checks on the way are
    // rarely false: the processor goes on to the next block before this one is done.
    const unsigned past = continuations(p + 16);
    bool mapped = wholeBlock(block, past);
    std::memcpy(o + 16, p + 16, 4);
    for (unsigned m = block.lead2; mapped && m != 0; m &= m - 1) {
      const unsigned i = static_cast<unsigned>(std::countr_zero(m));
      const std::uint16_t pair = pairs_[((p[i] & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu)];
      mapped = pair != 0;
      std::memcpy(o + i, &pair, 2);
    }
    const unsigned end = 16 + past;
    if (mapped && mapLongCharacters(p, o, block.lead3 | block.lead4, end) == end) {
      a += end;
      o += end;
      continue;
    }
    if (!mapBlock(s, a, o)) {
      whole = false;
      break;
    }
  }
  at = a;
  out = o;
  return whole;
}

#if defined(TESSIK_WIDE_SCAN)
namespace {

// A byte of 0xFF for each set bit of `mask`, 0 for the others.
__attribute__((target("avx2"))) inline __m256i bytesOfBits(unsigned mask) {
  const __m256i spread =
      _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(mask)),
                          _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                           2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bits), bits);
}

__attribute__((target("avx2"))) inline unsigned bytesLike(__m256i bytes, char mask, char value) {
  return static_cast<unsigned>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_and_si256(bytes, _mm256_set1_epi8(mask)), _mm256_set1_epi8(value))));
}

// The mappings of sixteen places read as two-byte characters, as sixteen words in order.
__attribute__((target("avx2"))) inline __m256i pairsAt(const int* words, const unsigned char* p) {
  const __m256i lead = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  const __m256i next =
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)));
  const __m256i index =
      _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(lead, _mm256_set1_epi16(0x1F)), 6),
                      _mm256_and_si256(next, _mm256_set1_epi16(0x3F)));
  const __m256i low =
      _mm256_i32gather_epi32(words, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(index)), 4);
  const __m256i high =
      _mm256_i32gather_epi32(words, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(index, 1)), 4);
  return _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
}

} // namespace

__attribute__((target("avx2"))) bool TUtf8CaseTable::mapBlocksWide(const unsigned char* s,
                                                                   std::size_t size,
                                                                   std::size_t& at, char*& out,
                                                                   const char* limit) const {
  std::size_t a = at;
  char* o = out;
  bool whole = true;
  const auto* words = reinterpret_cast<const int*>(pairWords_.data());
  const __m256i casedGroups = _mm256_broadcastsi128_si256(
      _mm_load_si128(reinterpret_cast<const __m128i*>(casedGroups3_.data())));
  const __m256i groupBits = _mm256_broadcastsi128_si256(
      _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0));
  const char first = upper_ ? 'a' : 'A';
  const unsigned emojiMask = caselessEmoji_ ? ~0u : 0u;
  while (limit - o >= static_cast<std::ptrdiff_t>(kRoom)) {
    if (a + 36 > size) {
      // Too near the end for 32 bytes and what may run past them: sixteen at a time.
      if (a + 20 > size)
        break;
      if (!mapBlock(s, a, o)) {
        whole = false;
        break;
      }
      continue;
    }
    const unsigned char* const p = s + a;
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i letters =
        _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8(first - 1)),
                         _mm256_cmpgt_epi8(_mm256_set1_epi8(first + 26), bytes));
    __m256i result = _mm256_xor_si256(bytes, _mm256_and_si256(letters, _mm256_set1_epi8(0x20)));
    const auto high = static_cast<unsigned>(_mm256_movemask_epi8(bytes));
    if (high == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), result);
      a += 32;
      o += 32;
      continue;
    }
    // As in mapBlocks, where the next block starts depends on the bytes alone.
    const unsigned following = bytesLike(bytes, static_cast<char>(0xC0), static_cast<char>(0x80));
    const unsigned lead2 = bytesLike(bytes, static_cast<char>(0xE0), static_cast<char>(0xC0));
    const unsigned lead3 = bytesLike(bytes, static_cast<char>(0xF0), static_cast<char>(0xE0));
    const unsigned lead4 = bytesLike(bytes, static_cast<char>(0xF8), static_cast<char>(0xF0));
    const std::uint64_t expected = (std::uint64_t{lead2} << 1) | (std::uint64_t{lead3} << 1) |
                                   (std::uint64_t{lead3} << 2) | (std::uint64_t{lead4} << 1) |
                                   (std::uint64_t{lead4} << 2) | (std::uint64_t{lead4} << 3);
    const unsigned past = continuations(p + 32);
    const unsigned end = 32 + past;
    const bool valid = ((static_cast<unsigned>(expected) ^ following) |
                        (high & ~(following | lead2 | lead3 | lead4))) == 0 &&
                       (expected >> 32) == (1u << past) - 1;
    if (!valid) {
      if (!mapBlock(s, a, o)) {
        whole = false;
        break;
      }
      continue;
    }
    // The first character that changes its length or needs its neighbours stops the run there,
    // for mapCharacter to take.
    unsigned stop = end;
    std::memcpy(o + 32, p + 32, 4);
    if (lead2 != 0) {
      // Every place is read as if a two-byte character started there; the leads take theirs.
      const __m256i pairs = pairsAt(words, p);
      const __m256i morePairs = pairsAt(words, p + 16);
      const __m256i byteMask = _mm256_set1_epi16(0xFF);
      const __m256i firsts =
          _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_and_si256(pairs, byteMask),
                                                       _mm256_and_si256(morePairs, byteMask)),
                                   0xD8);
      const __m256i seconds = _mm256_permute4x64_epi64(
          _mm256_packus_epi16(_mm256_srli_epi16(pairs, 8), _mm256_srli_epi16(morePairs, 8)), 0xD8);
      // A pair of 0: the character changes its length or needs its neighbours.
      const __m256i zero = _mm256_setzero_si256();
      const unsigned unmapped =
          static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(
              _mm256_cmpeq_epi8(firsts, zero), _mm256_cmpeq_epi8(seconds, zero)))) &
          lead2;
      if (unmapped != 0)
        stop = static_cast<unsigned>(std::countr_zero(unmapped));
      // Each second byte one place on, across the two halves.
      const __m256i secondsOn =
          _mm256_alignr_epi8(seconds, _mm256_permute2x128_si256(seconds, seconds, 0x08), 15);
      result = _mm256_blendv_epi8(result, firsts, bytesOfBits(lead2));
      result = _mm256_blendv_epi8(result, secondsOn, bytesOfBits(lead2 << 1));
      // A character that runs past the block takes its second byte with it.
      const char pastByte = static_cast<char>(_mm256_extract_epi8(seconds, 31));
      o[32] = (lead2 & 0x80000000u) ? pastByte : o[32];
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), result);
    // Three-byte characters in a group of 512 without case (most CJK and Hangul) need no
    // look-up, nor do emoji (U+1F000 to U+1FFFF, F0 9F).
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const __m256i groups =
        _mm256_shuffle_epi8(casedGroups, _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F)));
    const __m256i group = _mm256_shuffle_epi8(
        groupBits, _mm256_and_si256(_mm256_srli_epi16(next, 3), _mm256_set1_epi8(0x07)));
    const unsigned cased3 = lead3 & static_cast<unsigned>(_mm256_movemask_epi8(
                                        _mm256_cmpeq_epi8(_mm256_and_si256(groups, group), group)));
    const unsigned emoji = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(-16)),
                                              _mm256_cmpeq_epi8(next, _mm256_set1_epi8(-97)))));
    const unsigned cased4 = lead4 & ~(emoji & emojiMask);
    stop = mapLongCharacters(p, o, cased3 | cased4, stop);
    a += stop;
    o += stop;
    if (stop != end) {
      whole = false;
      break;
    }
  }
  at = a;
  out = o;
  return whole;
}
#endif
#endif

TUtf8CaseTable::Mapped TUtf8CaseTable::map(std::string_view text, std::size_t at, char*& out,
                                           const char* limit, Steps steps) const {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
#if defined(TESSIK_WIDE_SCAN)
  const bool wide = steps == Steps::Widest && byte_scan_detail::hasAvx2();
#else
  (void)steps;
#endif
  while (at < size) {
    if (limit - out < static_cast<std::ptrdiff_t>(kRoom))
      return {at, Stop::Room};
#if defined(__SSE2__)
    // Sixteen bytes at a time where ASCII maps plainly and every character in them keeps its
    // length; any other block is mapped character by character.
    if (asciiPlain_ && at + 20 <= size) {
#if defined(TESSIK_WIDE_SCAN)
      const bool whole =
          wide ? mapBlocksWide(s, size, at, out, limit) : mapBlocks(s, size, at, out, limit);
#else
      const bool whole = mapBlocks(s, size, at, out, limit);
#endif
      if (!whole && !mapCharacter(text, at, out))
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
