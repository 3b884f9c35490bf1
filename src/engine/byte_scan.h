#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessik {

namespace byte_scan_detail {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

/// Non-zero exactly when one of the eight bytes of `word` is zero.
constexpr std::uint64_t hasZeroByte(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighs;
}

/// `c` in each of the eight bytes.
constexpr std::uint64_t broadcast(char c) {
  return kOnes * static_cast<unsigned char>(c);
}

inline std::uint64_t load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

} // namespace byte_scan_detail

/// First position in [p, end) holding one of the bytes `wanted`, or end. Sixteen (or eight) bytes
/// at a time: the bytes looked for (line ends, tabs) are rare against the text around them.
template <char... wanted> const char* findAny(const char* p, const char* end) {
  using namespace byte_scan_detail;
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8((_mm_cmpeq_epi8(bytes, _mm_set1_epi8(wanted)) | ...));
    if (mask != 0)
      return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (end - p >= 8) {
    const std::uint64_t word = load8(p);
    if ((hasZeroByte(word ^ broadcast(wanted)) | ...))
      break;
    p += 8;
  }
  while (p < end && ((*p != wanted) && ...))
    ++p;
  return p;
}

/// First position in [p, end) holding one of the bytes `wanted` or a byte of 0x80 or more (a
/// part of a UTF-8 character that is not ASCII), or end.
template <char... wanted> const char* findAnyOrHigh(const char* p, const char* end) {
  using namespace byte_scan_detail;
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(bytes) |
                     _mm_movemask_epi8((_mm_cmpeq_epi8(bytes, _mm_set1_epi8(wanted)) | ...));
    if (mask != 0)
      return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (end - p >= 8) {
    const std::uint64_t word = load8(p);
    if ((word & kHighs) != 0 || (hasZeroByte(word ^ broadcast(wanted)) | ...))
      break;
    p += 8;
  }
  while (p < end && static_cast<unsigned char>(*p) < 0x80 && ((*p != wanted) && ...))
    ++p;
  return p;
}

/// First position in [p, end) holding byte `a` or byte `b`, or end; for bytes known only at run
/// time.
inline const char* findEither(const char* p, const char* end, char a, char b) {
  using namespace byte_scan_detail;
  const std::uint64_t aa = broadcast(a);
  const std::uint64_t bb = broadcast(b);
  while (end - p >= 8) {
    const std::uint64_t word = load8(p);
    if (hasZeroByte(word ^ aa) | hasZeroByte(word ^ bb))
      break;
    p += 8;
  }
  while (p < end && *p != a && *p != b)
    ++p;
  return p;
}

/// First position in [p, end) where `text` (not empty) starts, or end. Sixteen candidate places
/// at a time: only places whose first and last bytes both fit are compared in full, so a short
/// text of common letters is found at close to the speed of a one-byte search.
inline const char* findText(const char* p, const char* end, std::string_view text) {
  assert(!text.empty() && "an empty text is found everywhere");
  const std::size_t n = text.size();
  if (static_cast<std::size_t>(end - p) < n)
    return end;
  if (n == 1) {
    const void* found = std::memchr(p, text[0], static_cast<std::size_t>(end - p));
    return found ? static_cast<const char*>(found) : end;
  }
  const char* const lastStart = end - n; // the last place the text can start
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(text[0]);
  const __m128i last = _mm_set1_epi8(text[n - 1]);
  while (lastStart - p >= 15) {
    const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
    while (mask != 0) {
      const char* at = p + __builtin_ctz(mask);
      if (std::memcmp(at + 1, text.data() + 1, n - 2) == 0)
        return at;
      mask &= mask - 1;
    }
    p += 16;
  }
#endif
  for (; p <= lastStart; ++p) {
    if (*p == text[0] && std::memcmp(p, text.data(), n) == 0)
      return p;
  }
  return end;
}

} // namespace tessik
