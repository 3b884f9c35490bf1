/*
 * Checks the filters that keep or drop a number of lines at the start or at the end of an input.
 * The table tests push each row through the harness's runEverySplit and compare the collected
 * text. Where several inputs go through one chain, runInputs gives back one output per input, so a
 * count or a held line that leaks from one to the next shows up. The tests that watch timing or
 * failures drive the filter by hand instead: beginFile first, then the writes, then endOfFile,
 * with a recording output as the tail.
 */
#include "filters/include_exclude_lines.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessik {
namespace {

using testing::ChainBuilder;
using testing::runEverySplit;

TEST(IncludeExcludeLinesFromStart, Table) {
  struct Row {
    const char* name;
    std::int32_t amount;
    bool include;
    std::string input;
    std::string expected;
  };
  // LF, CR LF and a lone CR each end a line and travel with it: keeping 2 of "a\nb\r\nc\n" gives
  // "a\nb\r\n". A negative amount acts as zero, so dropping -1 lines drops nothing.
  const Row rows[] = {
      {"first two", 2, true, "a\nb\r\nc\n", "a\nb\r\n"},
      {"all but the first two", 2, false, "a\nb\r\nc", "c"},
      {"none kept", 0, true, "a\nb\n", ""},
      {"none dropped", 0, false, "a\nb\n", "a\nb\n"},
      {"more than there are", 9, true, "a\nb", "a\nb"},
      {"more than there are dropped", 9, false, "a\nb", ""},
      {"negative", -1, false, "a\n", "a\n"},
      {"lone CRs", 1, false, "a\rb\r", "b\r"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TIncludeExcludeLinesFromStart>(std::move(tail), row.amount,
                                                             row.include);
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
  // The count starts again with each input. With one line kept, a count carried over would leave
  // the second output empty instead of "c\n".
  const auto result = testing::runInputs(
      [](auto tail) {
        return std::make_unique<TIncludeExcludeLinesFromStart>(std::move(tail), 1, true);
      },
      {"a\nb\n", "c\nd\n"});
  EXPECT_EQ(result.outputs, (std::vector<std::string>{"a\n", "c\n"}));
}

TEST(IncludeExcludeLinesFromEnd, AFailedWriteIsReportedAndTheInputStillEnds) {
  testing::ChainOutput result;
  std::vector<std::string> calls;
  auto tail = std::make_unique<testing::TRecordingOutput>(result, &calls);
  // The tail refuses its first write. Which lines are the last two is unknown until the input
  // ends, so write still returns true and the failure appears only in endOfFile. The tail must
  // nevertheless be told that the input ended.
  tail->failWritesAfter = 0;
  TIncludeExcludeLinesFromEnd last(std::move(tail), 2, true);
  last.beginFile();
  EXPECT_TRUE(last.write("a\nb\nc\n"));
  EXPECT_FALSE(last.endOfFile(false));
  EXPECT_EQ(calls.back(), "endOfFile:0");
}

TEST(IncludeExcludeLinesFromEnd, Table) {
  struct Row {
    const char* name;
    std::int32_t amount;
    bool include;
    std::string input;
    std::string expected;
  };
  // An unterminated last line counts as a line: the last two of "a\nb\nc" are "b\nc". A CR at the
  // very end closes its line and opens no further one, so the last line of "a\rb\r" is "b\r".
  const Row rows[] = {
      {"last two", 2, true, "a\nb\nc", "b\nc"},
      {"all but the last two", 2, false, "a\nb\nc", "a\n"},
      {"empty input kept", 3, true, "", ""},
      {"empty input dropped", 3, false, "", ""},
      {"fewer lines than asked, kept whole", 5, true, "a\r\nb\r\n", "a\r\nb\r\n"},
      {"fewer lines than asked, nothing left", 5, false, "a\r\nb\r\n", ""},
      {"none kept", 0, true, "a\nb\n", ""},
      {"none dropped", 0, false, "a\nb\n", "a\nb\n"},
      {"negative is none", -3, false, "a\nb", "a\nb"},
      {"pending CR is a line end", 1, true, "a\rb\r", "b\r"},
      {"own terminators", 2, true, "a\r\nb\nc\r", "b\nc\r"},
      {"empty lines count", 2, false, "\n\n\n\n", "\n\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TIncludeExcludeLinesFromEnd>(std::move(tail), row.amount,
                                                           row.include);
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
}

// Dropping the last lines holds only those: every other line is passed on with the chunk that
// shows it is not among them.
TEST(IncludeExcludeLinesFromEnd, ExcludedLinesLeaveAsSoonAsTheyAreKnown) {
  testing::ChainOutput result;
  TIncludeExcludeLinesFromEnd last(std::make_unique<testing::TRecordingOutput>(result), 2, false);
  last.beginFile();
  last.write("a\nb\n");
  EXPECT_EQ(result.text(), "");
  // Only finished lines count here. After this write a, b and c are complete, so a is released
  // while b and c are held and the unfinished d waits. The next write completes d and e, which
  // releases b and c.
  last.write("c\nd");
  EXPECT_EQ(result.text(), "a\n");
  last.write("\ne\n");
  EXPECT_EQ(result.text(), "a\nb\nc\n");
  last.endOfFile(false);
  EXPECT_EQ(result.text(), "a\nb\nc\n");
}

TEST(IncludeExcludeLinesFromEnd, ThousandsOfLinesOverSeveralInputs) {
  std::string input;
  std::string head;
  std::string tail;
  // Every third line ends in CR LF, the others in LF. The split at 7000 leaves 5000 lines in tail,
  // the amount given to the filter below.
  for (int n = 0; n < 12000; ++n) {
    const std::string line = "line " + std::to_string(n) + (n % 3 ? "\n" : "\r\n");
    input += line;
    (n < 7000 ? head : tail) += line;
  }
  for (bool include : {true, false}) {
    SCOPED_TRACE(include);
    const auto result = testing::runInputs(
        [include](auto next) {
          return std::make_unique<TIncludeExcludeLinesFromEnd>(std::move(next), 5000, include);
        },
        {input, "x\n", input});
    const std::string& expected = include ? tail : head;
    // The one-line input in the middle has fewer lines than the 5000 asked for, so it is kept
    // whole or dropped whole. The third output must equal the first, which fails if held lines
    // survive an input.
    EXPECT_EQ(result.outputs, (std::vector<std::string>{expected, include ? "x\n" : "", expected}));
  }
}

} // namespace
} // namespace tessik
