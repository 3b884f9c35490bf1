#pragma once

// Encoding three bytes as four characters of a 64-character alphabet (Base64, UU, XX), two
// characters per look-up.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessik {

static_assert(std::endian::native == std::endian::little, "pairs are stored low byte first");

/// Two output characters for each 12-bit value, so a group of three bytes takes two look-ups.
using SixBitPairs = std::array<std::uint16_t, 4096>;

inline SixBitPairs sixBitPairsOf(std::string_view alphabet) {
  SixBitPairs pairs{};
  for (unsigned v = 0; v < 4096; ++v) {
    const char two[2] = {alphabet[v >> 6], alphabet[v & 63]};
    std::memcpy(&pairs[v], two, 2);
  }
  return pairs;
}

/// The four characters of the three bytes at `p`.
inline char* encodeGroup(const SixBitPairs& pairs, const unsigned char* p, char* out) {
  const unsigned bits = (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
  std::memcpy(out, &pairs[bits >> 12], 2);
  std::memcpy(out + 2, &pairs[bits & 4095], 2);
  return out + 4;
}

/// Two groups at once: one 8-byte load (of which six bytes are used, so p must have eight
/// readable bytes), four look-ups and one 8-byte store.
inline char* encodeTwoGroups(const SixBitPairs& pairs, const unsigned char* p, char* out) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, 8);
  bytes = __builtin_bswap64(bytes);
  const auto first = static_cast<unsigned>(bytes >> 40) & 0xFFFFFF;
  const auto second = static_cast<unsigned>(bytes >> 16) & 0xFFFFFF;
  const std::uint64_t chars =
      std::uint64_t{pairs[first >> 12]} | std::uint64_t{pairs[first & 4095]} << 16 |
      std::uint64_t{pairs[second >> 12]} << 32 | std::uint64_t{pairs[second & 4095]} << 48;
  std::memcpy(out, &chars, 8);
  return out + 8;
}

} // namespace tessik
