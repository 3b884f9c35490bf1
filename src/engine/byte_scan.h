#pragma once

#include <cstdint>
#include <cstring>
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

} // namespace tessik
