/*
 * Checks where TWordWrap breaks lines, first with fixed cases and then with random text that must
 * respect the width and lose nothing. The filter holds the current line until it is full or ends,
 * so a last test makes sure that a held line does not leak into the next input.
 */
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
  // "hello worl" fills 10 columns, so the break goes after the last break character, the space,
  // and "worl" starts the next line. Without one the full line is cut as it stands, even at the
  // end of the input, so "abcdefghij" ends in a line break.
  const WrapCase cases[] = {
      {"at spaces", 10, "hello world again", "hello \r\nworld \r\nagain"},
      {"no break character", 5, "abcdefghij", "abcde\r\nfghij\r\n"},
      {"short lines stay", 10, "abc\ndef\r\n", "abc\ndef\r\n"},
      {"line ends start a new line", 5, "abc\r\nabcdefg", "abc\r\nabcde\r\nfg"},
      // The break comes as soon as the line is full, before its own line end is seen.
      {"full line before its line end", 5, "abcde\nx", "abcde\r\n\nx"},
      {"break characters end the line", 6, "one,two-three", "one,\r\ntwo-\r\nthree"},
      {"last break character wins", 8, "a b.c:d;ef", "a b.c:d;\r\nef"},
      {"break at the full width", 4, "abc def", "abc \r\ndef"},
      {"width 1", 1, "ab", "a\r\nb\r\n"},
      {"width below one", 0, "ab", "a\r\nb\r\n"},
      {"lone CR is a line end", 4, "abc\rdefgh", "abc\rdefg\r\nh"},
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

TEST(WordWrap, PendingLineDoesNotCarryIntoTheNextInput) {
  EXPECT_EQ(testing::runInputs(wrapChain(4), {"abc", "de"}).outputs,
            (std::vector<std::string>{"abc", "de"}));
}

} // namespace
} // namespace tessik
