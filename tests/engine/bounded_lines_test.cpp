/*
 * Runs texts through a bounded line filter and compares the pieces it cuts with those of the
 * unbounded one. Both display classes hand their lines to showLine, so equal cuts give equal
 * strings. A line over the limit does not reach processLine: its bytes appear in the output
 * without the frame, and one message is collected for it. The line counter still moves on, as the
 * numbers after it show.
 */
#include "engine/bounded_lines.h"
#include "engine/process_lines.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;
using testing::runInputs;

// Writes every line as <number:text|terminator>, so a test sees how the text was cut.
void showLine(std::string& output, std::int64_t number, std::string_view line,
              std::string_view terminator) {
  output += '<';
  output += std::to_string(number);
  output += ':';
  output += line;
  output += '|';
  for (char c : terminator)
    output += c == '\r' ? "CR" : "LF";
  output += '>';
}

class TShowBoundedLines : public TBoundedLines {
public:
  using TBoundedLines::TBoundedLines;

protected:
  void processLine(std::string& output, std::string_view line,
                   std::string_view terminator) override {
    showLine(output, lineNumber, line, terminator);
  }
};

// The same display over the unbounded base: both must cut every text alike.
class TShowProcessLines : public TProcessLines {
public:
  using TProcessLines::TProcessLines;

protected:
  void processLine(std::string& output, std::string_view terminator) override {
    showLine(output, lineNumber, lineText, terminator);
  }
};

// The limit is captured by value, so the builder can be called again later, each call making a new
// filter that owns the tail it is given.
ChainBuilder showBounded(std::size_t limit = TBoundedLines::kDefaultLineLimit) {
  return [limit](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TShowBoundedLines>(std::move(tail), limit);
  };
}

TEST(BoundedLines, CutsLinesAsTheUnboundedBaseDoes) {
  // The s suffix on the text with a NUL keeps it three bytes long; a plain literal would be cut at
  // the NUL and give an empty string.
  const std::string cases[] = {
      "",
      "a\nb\n",
      "a\r\nb\r\n",
      "a\rb\r",
      "a\r\rb\n",
      "a\n\rb",
      "a\nlast",
      "a\r",
      "\r",
      "\n\n\r\n",
      "x\r\ny\nz\rw",
      "\0\xff\n"s,
      std::string(100, 'q') + "\r\n",
  };
  const ChainBuilder reference = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TShowProcessLines>(std::move(tail));
  };
  for (const std::string& input : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(runEverySplit(showBounded(), input).text(),
              testing::runWhole(reference, input).text());
  }
  // Random mixes of line ends and text, against the same reference.
  std::mt19937 random(42);
  for (int n = 0; n < 50; ++n) {
    std::string input;
    const int length = static_cast<int>(random() % 40);
    // Half the choices are CR or LF, so pairs, lone ends and empty lines come up often; the fixed
    // seed repeats the same texts in each run.
    for (int i = 0; i < length; ++i)
      input += "ab\r\n"[random() % 4];
    SCOPED_TRACE(input);
    EXPECT_EQ(runEverySplit(showBounded(), input).text(),
              testing::runWhole(reference, input).text());
  }
}

TEST(BoundedLines, PassesALineOverTheLimitThroughWithOneMessage) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
    std::vector<std::string> errors;
  };
  const std::string tooLong = "Line 2 of /data/input.txt is longer than 8 bytes and was passed "
                              "through unchanged";
  const Case cases[] = {
      {"exactly the limit is a line", "12345678\n", "<1:12345678|LF>", {}},
      {"one byte over", "a\n123456789\nb\n", "<1:a|LF>123456789\n<3:b|LF>", {tooLong}},
      {"over-long line with CR LF",
       "a\r\n0123456789abc\r\nb",
       "<1:a|CRLF>0123456789abc\r\n<3:b|>",
       {tooLong}},
      {"over-long line with a lone CR",
       "a\n0123456789\rb\r",
       "<1:a|LF>0123456789\r<3:b|CR>",
       {tooLong}},
      {"CR after it then an empty line",
       "a\n0123456789\r\rb",
       "<1:a|LF>0123456789\r<3:|CR><4:b|>",
       {tooLong}},
      {"line numbers count every kind of line end",
       "a\r\nb\rc\n0123456789\n",
       "<1:a|CRLF><2:b|CR><3:c|LF>0123456789\n",
       {"Line 4 of /data/input.txt is longer than 8 bytes and was passed through unchanged"}},
      {"over-long last line without end", "a\n0123456789", "<1:a|LF>0123456789", {tooLong}},
      {"each long line has its message",
       "a\n0123456789\n0123456789\n",
       "<1:a|LF>0123456789\n0123456789\n",
       {tooLong, "Line 3 of /data/input.txt is longer than 8 bytes and was passed through "
                 "unchanged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ChainOutput result = runEverySplit(showBounded(8), c.input);
    EXPECT_EQ(result.text(), c.output);
    EXPECT_EQ(result.errors, c.errors);
  }
}

TEST(BoundedLines, TheDefaultLimitIsSixteenMegabytes) {
  const std::string input = "a\n" + std::string(TBoundedLines::kDefaultLineLimit + 1, 'x') + "\nb";
  const testing::ChainOutput result = testing::runWhole(showBounded(), input);
  // The input is limit + 5 bytes, so from offset 2 this takes limit + 2: the x's and their LF,
  // without the final b.
  EXPECT_EQ(result.text(), "<1:a|LF>" + input.substr(2, input.size() - 3) + "<3:b|>");
  EXPECT_EQ(result.errors, std::vector<std::string>{"Line 2 of /data/input.txt is longer than 16 "
                                                    "MB and was passed through unchanged"});
}

TEST(BoundedLines, EachInputStartsAfresh) {
  // A pending CR and a line passed through at the end of one input do not reach the next.
  const testing::ChainOutput result = runInputs(showBounded(4), {"a\r", "b", "0123456789", "c\n"});
  EXPECT_EQ(result.outputs,
            (std::vector<std::string>{"<1:a|CR>", "<1:b|>", "0123456789", "<1:c|LF>"}));
}

} // namespace
} // namespace tessik
