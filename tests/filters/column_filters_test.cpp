#include "engine/output_room.h"
#include "filters/column_filters.h"
#include "filters/tab_filters.h"
#include "support/chain_harness.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;

TEST(RemoveColumns, Table) {
  struct Row {
    const char* name;
    std::int32_t mode;
    std::int32_t a;
    std::int32_t b;
    std::string input;
    std::string expected;
  };
  const Row rows[] = {
      // 0: start column, end column
      {"columns 2 to 4", 0, 2, 4, "abcdef\r\n", "aef\r\n"},
      {"one column", 0, 3, 3, "abcdef\n", "abdef\n"},
      {"end before start", 0, 4, 2, "abcdef\n", "abcdef\n"},
      {"end past the line", 0, 5, 99, "abcdef\n", "abcd\n"},
      {"start past the line", 0, 7, 9, "abcdef\n", "abcdef\n"},
      {"start below 1", 0, 0, 3, "abcdef\n", "abcdef\n"},
      // 1: start column, width
      {"width from a column", 1, 2, 3, "abcdef\n", "aef\n"},
      {"width zero", 1, 2, 0, "abcdef\n", "abcdef\n"},
      {"start beyond the line", 1, 9, 2, "abc\n", "abc\n"},
      {"width past the end", 1, 5, 10, "abcdef", "abcd"},
      // 2: end column, width
      {"width ending before a column", 2, 5, 2, "abcdef\n", "abef\n"},
      {"end column at the start", 2, 2, 2, "abcdef\n", "abcdef\n"},
      {"end column equal to width", 2, 3, 3, "abcdef\n", "abcdef\n"},
      {"end column past the line", 2, 9, 2, "abcdef\n", "abcdef\n"},
      {"end column one past the line", 2, 7, 2, "abcdef\n", "abcd\n"},
      // 3: start column to end of line
      {"to the end", 3, 3, 0, "abcdef\n", "ab\n"},
      {"whole line", 3, 1, 0, "abcdef\n", "\n"},
      {"start beyond", 3, 7, 0, "abcdef\n", "abcdef\n"},
      // 4: the last A characters
      {"last two", 4, 2, 0, "abcdef\n", "abcd\n"},
      {"as long as the line", 4, 6, 0, "abcdef\r\n", "\r\n"},
      {"longer than the line", 4, 9, 0, "abc\r", "\r"},
      {"none", 4, 0, 0, "abc\n", "abc\n"},
      // Others
      {"unknown mode", 5, 1, 2, "abc\n", "abc\n"},
      {"tab is one column", 0, 2, 2, "a\tb\n", "ab\n"},
      {"each line on its own", 1, 1, 1, "ab\ncd\r\n\nef", "b\nd\r\n\nf"},
      {"NUL bytes are characters", 1, 2, 1, "a\0b\n"s, "ab\n"},
      // A backspace goes one column back, so overstruck text keeps one column per character
      {"overstruck characters", 0, 2, 2, "_\ba_\bb_\bc\n", "_\ba_\bc\n"},
      {"the last overstruck character", 4, 1, 0, "_\ba_\bb\n", "_\ba\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TRemoveColumns>(std::move(tail), row.mode, row.a, row.b);
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
}

TEST(InsertColumn, Table) {
  struct Row {
    std::int32_t position;
    std::string input;
    std::string expected;
  };
  // A position equal to the line length or beyond it appends, so 3 on "abc" gives "abcX", as does
  // 0. Negative positions count back from the end, -1 on "abc" giving "abXc", but go to the start
  // if at most one character would be left in front, as -1 on "ab" does. An empty line gets the
  // text, an empty input has no line and gets none. INT32_MIN has no positive counterpart in 32
  // bits, so it can't simply be negated.
  const Row rows[] = {
      {1, "abc\n", "Xabc\n"},
      {2, "abc\n", "aXbc\n"},
      {3, "abc\n", "abcX\n"},
      {4, "abc\n", "abcX\n"},
      {0, "abc\n", "abcX\n"},
      {-1, "abc\n", "abXc\n"},
      {-2, "abc\n", "Xabc\n"},
      {-9, "abc\n", "Xabc\n"},
      {1, "\n", "X\n"},
      {0, "\r\n", "X\r\n"},
      {-3, "", ""},
      {5, "", ""},
      {2, "abc\ncde", "aXbc\ncXde"},
      {-1, "abcd\r", "abcXd\r"},
      {1, "a", "aX"},
      {-1, "ab\n", "Xab\n"},
      {2, "ab\n", "abX\n"},
      {-2, "abcd\n", "abXcd\n"},
      {INT32_MIN, "ab\n", "Xab\n"},
      {INT32_MAX, "ab\n", "abX\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.position) + " " + row.input);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TInsertColumn>(std::move(tail), row.position, "X");
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
}

TEST(WidthFilters, Table) {
  enum Kind { pad, centre, right };
  struct Row {
    const char* name;
    Kind kind;
    std::int32_t width;
    std::string input;
    std::string expected;
  };
  const Row rows[] = {
      {"pad", pad, 5, "ab\r\nabcde\nabcdefg\n", "ab   \r\nabcde\nabcdefg\n"},
      {"pad empty line", pad, 3, "\n", "   \n"},
      {"pad last line", pad, 4, "a", "a   "},
      {"centre odd", centre, 10, "abc\n", "   abc\n"},
      {"centre even", centre, 7, "abc\n", "  abc\n"},
      {"centre longer", centre, 2, "abc\n", "abc\n"},
      {"right", right, 6, "abc\nabcdef\n", "   abc\nabcdef\n"},
      {"right tab counts one", right, 3, "\t\n", "  \t\n"},
      {"width zero", pad, 0, "a\n", "a\n"},
      {"negative width", right, -4, "a\n", "a\n"},
      {"pad after a backspace", pad, 4, "a\bb\n", "a\bb   \n"},
      {"centre overstruck text", centre, 5, "_\bx\n", "  _\bx\n"},
      {"right with backspaces at the start", right, 3, "\b\bab\n", " \b\bab\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) -> std::unique_ptr<TFilter> {
      switch (row.kind) {
      case pad:
        return std::make_unique<TPadLines>(std::move(tail), row.width);
      case centre:
        return std::make_unique<TCentreLines>(std::move(tail), row.width);
      case right:
        break;
      }
      return std::make_unique<TRightJustifyLines>(std::move(tail), row.width);
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
}

TEST(ReverseEachLine, Table) {
  struct Row {
    std::string input;
    std::string expected;
  };
  // "\n\r\r\n" holds three line ends, LF, CR and CR LF, and no characters, so it must come back
  // unchanged. Reversing the CR LF with the text would turn it into LF CR, which is two line ends.
  const Row rows[] = {
      {"abc\r\nde\n", "cba\r\ned\n"}, {"abc", "cba"}, {"\n\r\r\n", "\n\r\r\n"},
      {"a\0b\rxy"s, "b\0a\ryx"s},     {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    const ChainBuilder build = [](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TReverseEachLine>(std::move(tail));
    };
    EXPECT_EQ(runEverySplit(build, row.input).text(), row.expected);
  }
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

// Records the largest piece it is given and the bytes in all.
class TLargestWrite : public TFilter {
public:
  // Has no next filter, so it must be the last in a chain. The counters belong to the caller, who
  // can still read them when the chain owns this object.
  TLargestWrite(std::size_t& largest, std::size_t& total)
      : TFilter(nullptr), largest(largest), total(total) {}
  // Counts and discards, so the test never holds the roughly 200 MB that the widest rows produce.
  bool write(std::string_view chunk) override {
    largest = std::max(largest, chunk.size());
    total += chunk.size();
    return true;
  }

private:
  std::size_t& largest;
  std::size_t& total;
};

TEST(WideOutput, IsPassedOnInBoundedPiecesWhateverTheWidth) {
  // One chunk of empty lines padded or centred to the widest width, or of tabs expanded to it,
  // would otherwise be built whole: 16384 × 100000 bytes.
  const std::string lines(2000, '\n');
  const std::string tabs(2000, '\t');
  struct Row {
    const char* name;
    std::function<std::unique_ptr<TFilter>(std::unique_ptr<TFilter>)> make;
    // A reference, so the strings above must live as long as the table.
    const std::string& input;
  };
  const Row rows[] = {
      {"pad", [](auto next) { return std::make_unique<TPadLines>(std::move(next), 100000); },
       lines},
      {"centre", [](auto next) { return std::make_unique<TCentreLines>(std::move(next), 100000); },
       lines},
      {"right justify",
       [](auto next) { return std::make_unique<TRightJustifyLines>(std::move(next), 100000); },
       lines},
      {"tabs", [](auto next) { return std::make_unique<TTabsToSpaces>(std::move(next), 100000); },
       tabs},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Declared before the filter, which keeps references to both, so that they are destroyed after
    // it.
    std::size_t largest = 0, total = 0;
    std::unique_ptr<TFilter> filter = row.make(std::make_unique<TLargestWrite>(largest, total));
    filter->beginFile();
    ASSERT_TRUE(filter->write(row.input));
    // Part of the output may still be held back, so the totals are read only after this call.
    filter->endOfFile(false);
    // Half the width is the most that all rows share: centring puts about 50000 spaces before an
    // empty line, where padding adds 100000. The check also stops the size limit below from being
    // met by writing too little.
    EXPECT_GE(total, 2000u * 50000u);
    // A piece may pass the limit by the one line or tab being added when it is reached: 100000
    // columns and one byte for the line end.
    EXPECT_LE(largest, kOutputPieceSize + 100001u);
  }
}

} // namespace
} // namespace tessik
