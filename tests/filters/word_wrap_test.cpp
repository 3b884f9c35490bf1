#include "filters/word_wrap.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::ChainBuilder;
using testing::runEverySplit;

ChainBuilder wrapChain(int width) {
  return [width](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TWordWrap>(std::move(tail), width);
  };
}

struct WrapCase {
  const char* name;
  int width;
  std::string input;
  std::string expected;
};

TEST(WordWrap, Table) {
  const WrapCase cases[] = {
      {"at spaces", 10, "hello world again", "hello \r\nworld \r\nagain"},
      {"no break character", 5, "abcdefghij", "abcde\r\nfghij"},
      {"short lines stay", 10, "abc\ndef\r\n", "abc\ndef\r\n"},
      {"line ends start a new line", 5, "abc\r\nabcdefg", "abc\r\nabcde\r\nfg"},
      {"a full line keeps its own line end", 5, "abcde\nx", "abcde\nx"},
      {"break characters end the line", 6, "one,two-three", "one,\r\ntwo-\r\nthree"},
      {"last break character wins", 8, "a b.c:d;ef", "a b.c:d;\r\nef"},
      {"break at the full width", 4, "abc def", "abc \r\ndef"},
      {"width 1", 1, "ab", "a\r\nb"},
      {"width below one", 0, "ab", "a\r\nb"},
      {"lone CR is a line end", 4, "abc\rdefgh", "abc\rdefg\r\nh"},
      // A line is broken only where a character would pass the width (expected: fold -s -w)
      {"what fits after a break stays", 4, "abcdef d", "abcd\r\nef d"},
      {"no line after the last", 4, "abcdefgh", "abcd\r\nefgh"},
      {"a tab is one column", 4, "ab\tc", "ab\tc"},
      {"a line of exactly the width", 20, std::string(20, 'x') + "\n" + std::string(20, 'y'),
       std::string(20, 'x') + "\n" + std::string(20, 'y')},
      {"a blank that does not fit starts the next line", 4, "abcd efgh", "abcd\r\n \r\nefgh"},
      {"the rest after a break still too long", 4, "a bcdefg", "a \r\nbcde\r\nfg"},
      {"a backspace goes one column back", 5, "abcde\bf g", "abcde\bf\r\n g"},
      {"overstruck text fits", 3, "_\ba_\bb_\bc d", "_\ba_\bb_\bc\r\n d"},
      {"backspaces at the line start", 2, "\b\bab", "\b\bab"},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(wrapChain(c.width), c.input).text(), c.expected);
  }
}

TEST(WordWrap, NoWrittenLineIsLongerThanTheWidth) {
  std::mt19937 random(11);
  // There is no CR here, so each CR LF in the output was inserted by the filter and can be removed
  // to get the input back.
  const char alphabet[] = "abc  ,-\n";
  for (int n = 0; n < 50; ++n) {
    std::string input(random() % 400, ' ');
    for (char& c : input)
      c = alphabet[random() % 8];
    const int width = 1 + static_cast<int>(random() % 12);
    const std::string output = runEverySplit(wrapChain(width), input).text();
    std::string withoutBreaks;
    std::size_t lineLength = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
      if (output.compare(i, 2, "\r\n") == 0) {
        // Steps over the LF of the pair, which would otherwise count as a character of the input.
        ++i;
        lineLength = 0;
        continue;
      }
      withoutBreaks += output[i];
      lineLength = output[i] == '\n' ? 0 : lineLength + 1;
      ASSERT_LE(lineLength, static_cast<std::size_t>(width));
    }
    // With the inserted breaks gone the text must equal the input, blanks at the breaks included.
    EXPECT_EQ(withoutBreaks, input);
  }
}

TEST(WordWrap, WrappingWrappedTextChangesNothing) {
  std::mt19937 random(12);
  const char alphabet[] = "abcd  ,-.\n\b";
  for (int n = 0; n < 60; ++n) {
    std::string input(random() % 300, ' ');
    for (char& c : input)
      c = alphabet[random() % 12];
    const int width = 1 + static_cast<int>(random() % 12);
    SCOPED_TRACE(::testing::PrintToString(input) + " at " + std::to_string(width));
    const std::string once = runEverySplit(wrapChain(width), input).text();
    EXPECT_EQ(runEverySplit(wrapChain(width), once).text(), once);
  }
}

TEST(WordWrap, PendingLineDoesNotCarryIntoTheNextInput) {
  EXPECT_EQ(testing::runInputs(wrapChain(4), {"abc", "de"}).outputs,
            (std::vector<std::string>{"abc", "de"}));
}

} // namespace
} // namespace tessik
