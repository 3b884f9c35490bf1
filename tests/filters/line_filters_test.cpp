#include "filters/line_filters.h"
#include "support/chain_harness.h"
#include "support/english_locale.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace tessik {
namespace {

using testing::ChainBuilder;
using testing::runEverySplit;

// The comparison follows the user's locale; these tests fix it to US English.
using DuplicateLinesTest = testing::EnglishLocaleTest;

// ignoreLeading is the number of characters left out at the start of each line when two lines are
// compared. They are still written.
struct DuplicateRow {
  const char* name;
  bool ignoreCase;
  std::int32_t ignoreLeading;
  std::string input;
  std::string expected;
};

TEST_F(DuplicateLinesTest, RemoveTable) {
  // The first line of a run is the one kept, with its own line end: "a\r\na\na\r" gives "a\r\n".
  // With 3 leading characters ignored, "ab", "cd" and "xyz" all compare as empty text, so only
  // "ab" stays, while "efgh" compares as "h" and starts a new run.
  const DuplicateRow rows[] = {
      {"case counts", false, 0, "a\r\nA\r\na\r\n", "a\r\nA\r\na\r\n"},
      {"case ignored", true, 0, "a\r\nA\r\na\r\n", "a\r\n"},
      {"accented letters fold", true, 0, "\xC4pfel\n\xE4pfel\n", "\xC4pfel\n"},
      {"neighbours only", false, 0, "a\nb\na\n", "a\nb\na\n"},
      {"runs collapse", false, 0, "a\na\na\nb\nb\n", "a\nb\n"},
      {"terminators take no part", false, 0, "a\r\na\na\r", "a\r\n"},
      {"last line without terminator", false, 0, "a\nb\nb", "a\nb\n"},
      {"last line kept without terminator", false, 0, "a\nb", "a\nb"},
      {"leading characters ignored", false, 5, "12345abc\n67890abc\n1234Xabd\n",
       "12345abc\n1234Xabd\n"},
      {"short lines compare as empty", false, 3, "ab\ncd\nxyz\nefgh\n", "ab\nefgh\n"},
      {"hyphen counts as the same", false, 0, "coop\nco-op\ncoop\n", "coop\n"},
      {"empty lines", false, 0, "\n\n\nx\n", "\nx\n"},
      {"empty input", false, 0, "", ""},
      {"negative leading is none", false, -2, "ab\ncb\n", "ab\ncb\n"},
  };
  for (const DuplicateRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TRemoveDuplicateLines>(std::move(tail), row.ignoreCase,
                                                     row.ignoreLeading);
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
}

TEST_F(DuplicateLinesTest, ShowTable) {
  // A run is written once, when its second line arrives: for "x", "X", "x" with case ignored that
  // is "X", and the third line adds nothing. The second line also brings its own line end, so
  // "q\nq" gives "q" without one.
  const DuplicateRow rows[] = {
      {"one of each run", false, 0, "a\na\na\nb\nb\nc\n", "a\nb\n"},
      {"the run's second line is written", true, 0, "x\nX\nx\n", "X\n"},
      {"no repeats", false, 0, "a\nb\na\n", ""},
      {"separate runs of the same line", false, 0, "a\na\nb\na\na\n", "a\na\n"},
      {"last line without terminator", false, 0, "q\nq", "q"},
      {"leading characters ignored", false, 2, "01x\n02x\n03y\n", "02x\n"},
      {"empty input", false, 0, "", ""},
  };
  for (const DuplicateRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TShowDuplicateLines>(std::move(tail), row.ignoreCase,
                                                   row.ignoreLeading);
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
}

// The first input ends in the same line that opens the second. If the previous line were
// remembered, removing would drop the second "a", and showing would write it as a repeat.
TEST_F(DuplicateLinesTest, NothingCarriesOverBetweenInputs) {
  const auto removed = testing::runInputs(
      [](auto tail) { return std::make_unique<TRemoveDuplicateLines>(std::move(tail), false, 0); },
      {"a\na\n", "a\n"});
  EXPECT_EQ(removed.outputs, (std::vector<std::string>{"a\n", "a\n"}));
  const auto shown = testing::runInputs(
      [](auto tail) { return std::make_unique<TShowDuplicateLines>(std::move(tail), false, 0); },
      {"a\na\n", "a\nb\nb\n"});
  EXPECT_EQ(shown.outputs, (std::vector<std::string>{"a\n", "b\n"}));
}

} // namespace
} // namespace tessik
