#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TESSIK_WIDE_SCAN 1
#include <cpuid.h>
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

/// How many times `c` occurs in [p, end), sixteen bytes at a time.
inline std::size_t countByte(const char* p, const char* end, char c) {
  std::size_t count = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  while (end - p >= 16) {
    // Each byte of `counts` counts its column, up to 255 blocks; then they are summed.
    __m128i counts = _mm_setzero_si128();
    for (int block = 0; block < 255 && end - p >= 16; ++block, p += 16)
      counts = _mm_sub_epi8(
          counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted));
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; p < end; ++p)
    count += *p == c;
  return count;
}

#if defined(TESSIK_WIDE_SCAN)
namespace byte_scan_detail {

inline bool hasAvx2() {
  // Asked of the processor the first time a wide search could run, and only what it needs: a
  // program that starts in a virtual machine pays for every question it asks the processor.
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The system must also keep the wide registers across task switches (XCR0's SSE and AVX).
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
      return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6) != 6)
      return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
  }();
  return has;
}

/// findTextAnyCase's search 32 places at a time, for processors with AVX2: `found` becomes the
/// first place from p on whose first and last bytes fit (after `or`ing in their case bits) and
/// that `fits`; gives where a narrower search goes on when none is found before `lastStart`.
template <typename Fits>
__attribute__((target("avx2"))) const char*
findPlacesWide(const char* p, const char* lastStart, std::size_t n, char first, char last,
               char firstBit, char lastBit, const Fits& fits, const char*& found) {
  const __m256i firsts = _mm256_set1_epi8(first);
  const __m256i lasts = _mm256_set1_epi8(last);
  const __m256i firstBits = _mm256_set1_epi8(firstBit);
  const __m256i lastBits = _mm256_set1_epi8(lastBit);
  auto places = [&](const char* at) __attribute__((target("avx2"))) {
    const __m256i heads =
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), firstBits);
    const __m256i tails =
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + n - 1)), lastBits);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(heads, firsts), _mm256_cmpeq_epi8(tails, lasts))));
  };
  // 64 places a step, then 32: one test for the common step that finds nothing.
  while (lastStart - p >= 31) {
    std::uint64_t mask = places(p);
    std::size_t step = 32;
    if (lastStart - p >= 63) {
      mask |= std::uint64_t{places(p + 32)} << 32;
      step = 64;
    }
    for (; mask != 0; mask &= mask - 1) {
      if (fits(p + __builtin_ctzll(mask))) {
        found = p + __builtin_ctzll(mask);
        return p;
      }
    }
    p += step;
  }
  return p;
}

} // namespace byte_scan_detail
#endif

/// First position in [p, end) where `lower` (not empty, its ASCII letters in lower case) starts
/// with ASCII letters in either case, or end. Found as findText finds text.
inline const char* findTextAnyCase(const char* p, const char* end, std::string_view lower) {
  assert(!lower.empty() && "an empty text is found everywhere");
  const std::size_t n = lower.size();
  if (static_cast<std::size_t>(end - p) < n)
    return end;
  // A letter's case bit set, the byte compares with the lower-case letter; other bytes as they
  // are.
  auto caseBit = [](char c) { return c >= 'a' && c <= 'z' ? char{0x20} : char{0}; };
  auto fits = [&lower, n, &caseBit](const char* at) {
    for (std::size_t i = 0; i < n; ++i)
      if (static_cast<char>(at[i] | caseBit(lower[i])) != lower[i])
        return false;
    return true;
  };
  const char* const lastStart = end - n;
#if defined(TESSIK_WIDE_SCAN)
  if (byte_scan_detail::hasAvx2() && lastStart - p >= 31) {
    const char* found = nullptr;
    p = byte_scan_detail::findPlacesWide(p, lastStart, n, lower[0], lower[n - 1], caseBit(lower[0]),
                                         caseBit(lower[n - 1]), fits, found);
    if (found != nullptr)
      return found;
  }
#endif
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(lower[0]);
  const __m128i last = _mm_set1_epi8(lower[n - 1]);
  const __m128i firstBit = _mm_set1_epi8(caseBit(lower[0]));
  const __m128i lastBit = _mm_set1_epi8(caseBit(lower[n - 1]));
  auto places = [&](const char* at) {
    const __m128i heads =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), firstBit);
    const __m128i tails =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + n - 1)), lastBit);
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
  };
  auto fitting = [&fits](const char* at, unsigned mask) -> const char* {
    for (; mask != 0; mask &= mask - 1)
      if (fits(at + __builtin_ctz(mask)))
        return at + __builtin_ctz(mask);
    return nullptr;
  };
  if (lastStart - p >= 15) {
    for (; lastStart - p >= 15; p += 16)
      if (const char* at = fitting(p, places(p)))
        return at;
    // The last places, in a block that ends at the last one, without those already seen.
    if (p <= lastStart) {
      const char* const block = lastStart - 15;
      const char* at = fitting(block, places(block) & (0xFFFFu << (p - block)));
      return at ? at : end;
    }
    return end;
  }
#endif
  for (; p <= lastStart; ++p) {
    if (fits(p))
      return p;
  }
  return end;
}

} // namespace tessik
