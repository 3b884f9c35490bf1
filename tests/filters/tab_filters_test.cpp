#include "filters/tab_filters.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::ChainBuilder;
using testing::runEverySplit;

struct TabCase {
  const char* name;
  int tabWidth;
  std::string input;
  std::string expected;
};

template <class Filter> ChainBuilder chainOf(int tabWidth) {
  return [tabWidth](std::unique_ptr<TFilter> tail) {
    return std::make_unique<Filter>(std::move(tail), tabWidth);
  };
}

TEST(TabsToSpaces, Table) {
  const TabCase cases[] = {
      {"width 8", 8, "ab\tc\r\n\td", "ab      c\r\n        d"},
      {"tab at a stop", 4, "abcd\te", "abcd    e"},
      {"tabs in a row", 4, "\t\ta", "        a"},
      {"lone CR starts a line", 4, "abc\rx\ty", "abc\rx   y"},
      {"width 1", 1, "a\t\tb", "a  b"},
      {"width below one", 0, "a\tb", "a b"},
      {"long line", 3, std::string(1000, 'x') + "\t|", std::string(1000, 'x') + "  |"},
      // A backspace goes one column back, never before the first (expected: expand -t)
      {"backspaces", 8, "aaa\b\b\bc\td", "aaa\b\b\bc       d"},
      {"backspace at the line start", 4, "\b\tx\n\b\ba\tb", "\b    x\n\b\ba   b"},
      {"overstruck text", 4, "_\ba_\bb\tc", "_\ba_\bb  c"},
      {"backspace behind a tab stop", 4, "abcd\b\tx", "abcd\b x"},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(chainOf<TTabsToSpaces>(c.tabWidth), c.input).text(), c.expected);
  }
}

TEST(SpacesToTabs, Table) {
  const TabCase cases[] = {
      {"trailing spaces of blocks", 4, "ab  cd  ", "ab\tcd\t"},
      {"blocks of spaces", 4, "        x", "\t\tx"},
      {"full block unchanged", 4, "abcd", "abcd"},
      {"one trailing space", 4, "abc d", "abc\td"},
      {"spaces inside a block stay", 4, "a  b", "a  b"},
      {"unfinished block at a line end", 4, "ab  cd \r\n  x", "ab\tcd \r\n  x"},
      {"blocks start again after a line end", 4, "a\n   b    ", "a\n   b\t"},
      {"width 1", 1, "a  b", "a\t\tb"},
      {"a single space before a stop", 4, "abc d", "abc\td"},
      {"a space after a backspace", 4, "ab  \b cd", "ab\t\b\tcd"},
      {"a Makefile rule at width 4", 4, "\tgcc -o x    x.c", "\tgcc\t-o x\tx.c"},
      // Every character keeps its column (expected: unexpand -a -t 4)
      {"a tab goes to its tab stop", 4, "ab\tcd      ef", "ab\tcd\t\tef"},
      {"a Makefile rule", 8, "\tgcc -o x    x.c", "\tgcc -o x    x.c"},
      {"spaces before a tab go into it", 4, "x\t  \ty", "x\t\ty"},
      {"spaces before a tab at a stop", 4, "   \t  z", "\t  z"},
      {"spaces after a full block", 4, "abcdefgh    i", "abcdefgh\ti"},
      {"backspaces before spaces", 4, "a\b\b    b", "a\b\b\tb"},
      {"spaces past the last stop", 4, "ab   ", "ab\t "},
      {"two spaces, the first at a stop", 4, "int  x;\t\t// c", "int\t x;\t\t// c"},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(chainOf<TSpacesToTabs>(c.tabWidth), c.input).text(), c.expected);
  }
}

ChainBuilder indentation(TIndentStyle style, int tabWidth) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TLeadingIndentation>(std::move(tail), style, tabWidth);
  };
}

TEST(LeadingIndentation, Table) {
  struct Case {
    const char* name;
    TIndentStyle style;
    int tabWidth;
    std::string input;
    std::string expected;
  };
  using enum TIndentStyle;
  const Case cases[] = {
      // To tabs
      {"spaces to tabs", Tabs, 4, "        x\n", "\t\tx\n"},
      {"spaces left over", Tabs, 4, "      x", "\t  x"},
      {"spaces and tabs mixed", Tabs, 4, "  \t  x\r\n", "\t  x\r\n"},
      {"less than a tab stays", Tabs, 4, "   x", "   x"},
      {"blanks inside the line stay", Tabs, 4, "    a    b\t c", "\ta    b\t c"},
      {"every kind of line end", Tabs, 2, "  a\r  b\r\n  c\n  d", "\ta\r\tb\r\n\tc\n\td"},
      {"a line of blanks alone stays", Tabs, 4, "a\n        \nb", "a\n        \nb"},
      {"blanks at the end stay", Tabs, 4, "a\n    ", "a\n    "},
      {"width 1", Tabs, 1, "  x", "\t\tx"},
      // To spaces
      {"tabs to spaces", Spaces, 4, "\t\tx", "        x"},
      {"a tab after spaces reaches its stop", Spaces, 4, "  \tx", "    x"},
      {"tabs inside the line stay", Spaces, 4, "\ta\tb", "    a\tb"},
      {"width 8", Spaces, 8, "\t x\n\ty", "         x\n        y"},
      {"a line of tabs alone stays", Spaces, 4, "\t\t\n\tx", "\t\t\n    x"},
      {"no indentation", Spaces, 4, "x\ty\n", "x\ty\n"},
      {"empty", Spaces, 4, "", ""},
      // Former faults
      {"an indentation beyond the longest passes as it is", Spaces, 4,
       std::string(TLeadingIndentation::kLongestIndent + 1, '\t') + "x",
       std::string(TLeadingIndentation::kLongestIndent + 1, '\t') + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.input.size() > 4096)
      EXPECT_EQ(testing::runWhole(indentation(c.style, c.tabWidth), c.input).text(), c.expected);
    else
      EXPECT_EQ(runEverySplit(indentation(c.style, c.tabWidth), c.input).text(), c.expected);
  }
}

TEST(LeadingIndentation, EachInputStartsAtTheStartOfALine) {
  EXPECT_EQ(testing::runInputs(indentation(TIndentStyle::Tabs, 2), {"x  ", "  y"}).outputs,
            (std::vector<std::string>{"x  ", "\ty"}));
}

// A column left at 2 by "ab" would show in both results: the tab would give two blanks instead of
// four, and the two leading blanks would complete a block and become a tab.
TEST(TabFilters, ColumnStartsAgainForEachInput) {
  EXPECT_EQ(testing::runInputs(chainOf<TTabsToSpaces>(4), {"ab", "\tx"}).outputs,
            (std::vector<std::string>{"ab", "    x"}));
  EXPECT_EQ(testing::runInputs(chainOf<TSpacesToTabs>(4), {"ab", "  x "}).outputs,
            (std::vector<std::string>{"ab", "  x\t"}));
}

} // namespace
} // namespace tessik
