/*
 * Checks the random generator, whose seed is shared by the whole program: the exact sequence, the
 * spread of draws, thread safety and seeding from the clock. Tests that depend on the sequence set
 * the seed first, since an earlier test may have moved it.
 */
#include "platform/random.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace tessik {
namespace {

TEST(ProgramRandom, FollowsTheLinearCongruentialSequence) {
  TProgramRandom::setSeed(0);
  // seed 0 -> 1 -> 134775814: draws are the high half of n * seed.
  EXPECT_EQ(TProgramRandom::below(1000), 0u);
  EXPECT_EQ(TProgramRandom::seed(), 1u);
  // The seed is advanced before it is used: 134775814 * 1000 / 2^32 is 31.38, cut to 31.
  EXPECT_EQ(TProgramRandom::below(1000), 31u);
  EXPECT_EQ(TProgramRandom::seed(), 134775814u);
  EXPECT_EQ(TProgramRandom::below(0), 0u);
}

TEST(ProgramRandom, DrawsAreRoughlyUniform) {
  TProgramRandom::setSeed(12345);
  constexpr int kBuckets = 10;
  constexpr int kDraws = 100000;
  int counts[kBuckets] = {};
  for (int i = 0; i < kDraws; ++i) {
    const std::uint32_t draw = TProgramRandom::below(kBuckets);
    ASSERT_LT(draw, static_cast<std::uint32_t>(kBuckets));
    ++counts[draw];
  }
  // Each bucket expects 10000 draws and may be off by 1000.
  for (int count : counts)
    EXPECT_NEAR(count, kDraws / kBuckets, kDraws / kBuckets / 10);
}

TEST(ProgramRandom, EveryDrawAdvancesTheSeedOnceAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kDrawsEach = 20000;
  TProgramRandom::setSeed(99);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < kDrawsEach; ++i)
        TProgramRandom::below(100);
    });
  for (auto& thread : threads)
    thread.join();
  // One step does not depend on the limit or the thread, so the final seed depends only on the
  // number of draws, 80000. A lost update would leave it behind.
  std::uint32_t expected = 99;
  for (int i = 0; i < kThreads * kDrawsEach; ++i)
    expected = TProgramRandom::nextSeed(expected);
  EXPECT_EQ(TProgramRandom::seed(), expected);
}

TEST(ProgramRandom, SeedFromClockIsTimeOfDayInMilliseconds) {
  TProgramRandom::seedFromClock();
  EXPECT_LT(TProgramRandom::seed(), 24u * 60 * 60 * 1000);
}

} // namespace
} // namespace tessik
