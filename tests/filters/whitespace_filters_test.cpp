/*
 * Runs four white space filters over small texts and compares the results byte for byte, with CR
 * LF, LF and lone CR all taken as line ends. One table covers them through ready-made chain
 * builders, and a last test sends two inputs through one chain to show that no state is carried
 * over.
 */
#include "filters/whitespace_filters.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;

template <class Filter> ChainBuilder chainOf() {
  return [](std::unique_ptr<TFilter> tail) { return std::make_unique<Filter>(std::move(tail)); };
}

struct WhitespaceCase {
  const char* name;
  ChainBuilder chain;
  std::string input;
  std::string expected;
};

TEST(WhitespaceFilters, Table) {
  const ChainBuilder sol = chainOf<TRemoveBlanksFromSOL>();
  const ChainBuilder eol = chainOf<TRemoveBlanksFromEOL>();
  const ChainBuilder blankLines = chainOf<TRemoveBlankLines>();
  const ChainBuilder multiple = chainOf<TRemoveMultipleWhitespace>();
  // A hex escape would swallow a following a or b, hence the split literals. "\r\n\r\r\na\r\r\n\n"
  // reads as three empty lines, "a" with a lone CR, and two more empty lines, so "a\r" remains. A
  // line holding a blank or a NUL is not empty.
  const WhitespaceCase cases[] = {
      // Blanks at the start of lines
      {"sol", sol, " \ta b \r\n\t\tc\n  \rd", "a b \r\nc\n\rd"},
      {"sol keeps other white", sol,
       "\x0B"
       "a\n\xA0"
       "b",
       "\x0B"
       "a\n\xA0"
       "b"},
      {"sol last line without end", sol, "x\n   y", "x\ny"},
      // Blanks at the end of lines
      {"eol", eol, "a \t\r\n \r\n", "a\r\n\r\n"},
      {"eol keeps inner blanks", eol, " a  b \n", " a  b\n"},
      {"eol last line without end", eol, "a  \n b \t", "a\n b"},
      {"eol before a final lone CR", eol, "a \r", "a\r"},
      // Empty lines
      {"blank lines", blankLines, "a\n\n \nb", "a\n \nb"},
      {"blank lines of every kind", blankLines, "\r\n\r\r\na\r\r\n\n", "a\r"},
      {"blank lines keeps NUL lines", blankLines, "\n\0\n"s, "\0\n"s},
      // Runs of white space
      {"multiple", multiple, "a \t b\tc", "a b c"},
      {"multiple at the ends", multiple, "  a  \n  b  ", " a \n b "},
      {"multiple line end ends a run", multiple, "a \r\n\tb", "a \r\n b"},
  };
  for (const WhitespaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(c.chain, c.input).text(), c.expected);
  }
}

TEST(WhitespaceFilters, RunOfBlanksDoesNotCarryIntoTheNextInput) {
  // If the run begun by "a " were still open, the blank before "b" would be dropped.
  EXPECT_EQ(testing::runInputs(chainOf<TRemoveMultipleWhitespace>(), {"a ", " b"}).outputs,
            (std::vector<std::string>{"a ", " b"}));
}

} // namespace
} // namespace tessik
