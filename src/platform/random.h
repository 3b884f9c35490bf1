#pragma once

#include <atomic>
#include <cstdint>

namespace tessik {

/// The program-wide uniform pseudo-random generator shared by the random case and shuffle
/// filters: seed := seed * 134775813 + 1 (mod 2^32); a draw for a range of n is the high 32 bits
/// of n * seed. Safe to use from several runs at once.
class TProgramRandom {
public:
  /// A number from 0 to n - 1 (0 when n is 0).
  static std::uint32_t below(std::uint32_t n);
  static void setSeed(std::uint32_t seed);
  static std::uint32_t seed();
  /// Seeds from the current time of day in UTC, as milliseconds since midnight.
  static void seedFromClock();

  /// One step of the generator: the next seed and the draw for a range of n.
  static std::uint32_t nextSeed(std::uint32_t seed) { return seed * 134775813u + 1u; }
  static std::uint32_t scale(std::uint32_t seed, std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * seed) >> 32);
  }

private:
  static std::atomic<std::uint32_t> seed_;
};

} // namespace tessik
