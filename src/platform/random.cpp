/*
 * Keeps one seed for the whole program in an atomic, so that threads drawing at once share a
 * single sequence without a lock.
 */
#include "platform/random.h"

#include <chrono>

namespace tessik {

std::atomic<std::uint32_t> TProgramRandom::seed_{0};

std::uint32_t TProgramRandom::below(std::uint32_t n) {
  // A failed exchange reloads `current`, and the step is computed anew, so no two draws use the
  // same step. From seed 0 the next seed is 1.
  std::uint32_t current = seed_.load(std::memory_order_relaxed);
  std::uint32_t next;
  do
    next = nextSeed(current);
  while (!seed_.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return scale(next, n);
}

void TProgramRandom::setSeed(std::uint32_t seed) {
  seed_.store(seed, std::memory_order_relaxed);
}

std::uint32_t TProgramRandom::seed() {
  return seed_.load(std::memory_order_relaxed);
}

void TProgramRandom::seedFromClock() {
  using namespace std::chrono;
  const auto now = system_clock::now().time_since_epoch();
  // At most 86399999, which fits in 32 bits.
  const auto sinceMidnight = duration_cast<milliseconds>(now % days(1));
  setSeed(static_cast<std::uint32_t>(sinceMidnight.count()));
}

} // namespace tessik
