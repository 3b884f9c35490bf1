/*
 * Runs two backspace filters over inputs cut into chunks in different ways. One drops just the
 * backspaces, the other also erases the character before each of them and holds back recent text
 * to do so. The later tests cover that held text at the end of an input.
 */
#include "filters/backspace_filters.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::ChainBuilder;
using testing::runEverySplit;

template <class Filter> ChainBuilder chainOf() {
  return [](std::unique_ptr<TFilter> tail) { return std::make_unique<Filter>(std::move(tail)); };
}

struct BackspaceCase {
  const char* name;
  ChainBuilder chain;
  std::string input;
  std::string expected;
};

TEST(BackspaceFilters, Table) {
  const ChainBuilder remove = chainOf<TRemoveBackspaces>();
  const ChainBuilder resolve = chainOf<TResolveBackspaces>();
  const std::string hundred(100, 'x');
  // One byte more than the hundred above: ten y have already been passed on and 91 are held, so a
  // hundred backspaces erase the 91 and the ten remain.
  const std::string hundredOne = std::string(101, 'y');
  const BackspaceCase cases[] = {
      {"remove", remove, "a\bb\b\b\nc", "ab\nc"},
      {"remove nothing", remove, "abc", "abc"},
      {"resolve", resolve, "abc\b\bd", "ad"},
      {"resolve at the start", resolve, "\b\bab", "ab"},
      {"resolve erases line ends", resolve, "a\r\n\b\bb", "ab"},
      {"resolve more than held", resolve, "ab\b\b\b\bc", "c"},
      // Only the last 91 to 100 bytes are still held.
      {"resolve all of a hundred", resolve, hundred + std::string(100, '\b') + "z", "z"},
      {"resolve after a flush", resolve, hundredOne + std::string(100, '\b') + "z",
       std::string(10, 'y') + "z"},
  };
  for (const BackspaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(c.chain, c.input).text(), c.expected);
  }
}

TEST(BackspaceFilters, HeldTextDoesNotCarryIntoTheNextInput) {
  // Were b still held, the backspace opening the second input would erase it and the first output
  // would lack it.
  EXPECT_EQ(testing::runInputs(chainOf<TResolveBackspaces>(), {"ab", "\bc"}).outputs,
            (std::vector<std::string>{"ab", "c"}));
}

TEST(BackspaceFilters, FailedFlushOfHeldTextStillEndsTheInput) {
  testing::ChainOutput result;
  std::vector<std::string> calls;
  auto tail = std::make_unique<testing::TRecordingOutput>(result, &calls);
  tail->failWritesAfter = 0;
  TResolveBackspaces filter(std::move(tail));
  filter.beginFile();
  EXPECT_TRUE(filter.write("ab\bc")); // all of it is still held
  EXPECT_FALSE(filter.endOfFile(false));
  // The input resolves to ac, so the failing flush is a write of two bytes.
  EXPECT_EQ(calls, (std::vector<std::string>{"beginFile", "write:0", "write:2", "endOfFile:0"}));
}

} // namespace
} // namespace tessik
