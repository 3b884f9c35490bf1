#include "filters/byte_filters.h"
#include "support/chain_harness.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::ChainOutput;
using testing::runEverySplit;
using testing::runInputs;
using testing::TRecordingOutput;

std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int value : values)
    text += static_cast<char>(value);
  return text;
}

std::string randomText(std::mt19937& random, std::size_t length) {
  std::string text(length, '\0');
  for (char& c : text)
    c = static_cast<char>(random() % 256);
  return text;
}

ChainBuilder maths(int operation, int operand) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TMathsOperation>(std::move(tail), operation, operand);
  };
}

TEST(MathsOperation, Operations) {
  struct Case {
    const char* name;
    int operation;
    int operand;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"plus wraps", TMathsOperation::kPlus, 10, bytes({250, 0}), bytes({4, 10})},
      {"minus wraps", TMathsOperation::kMinus, 10, bytes({5, 20}), bytes({251, 10})},
      {"times keeps the low bits", TMathsOperation::kTimes, 2, bytes({200, 3}), bytes({144, 6})},
      {"div truncates", TMathsOperation::kDiv, 3, bytes({10, 255, 2}), bytes({3, 85, 0})},
      {"mod", TMathsOperation::kMod, 7, bytes({10, 255, 6}), bytes({3, 3, 6})},
      {"xor", TMathsOperation::kXor, 0x20, "aBc", "AbC"},
      {"and", TMathsOperation::kAnd, 0x0F, bytes({0xAB, 0x30}), bytes({0x0B, 0x00})},
      {"or", TMathsOperation::kOr, 0x80, bytes({0x01, 0xFF}), bytes({0x81, 0xFF})},
      {"not ignores the operand", TMathsOperation::kNot, 99, bytes({0, 0x0F}), bytes({255, 0xF0})},
      {"shift left discards", TMathsOperation::kShiftLeft, 1, bytes({0x81, 0x40}),
       bytes({0x02, 0x80})},
      {"shift right discards", TMathsOperation::kShiftRight, 3, bytes({0xFF, 0x07}),
       bytes({0x1F, 0x00})},
      {"rotate left", TMathsOperation::kRotateLeft, 1, bytes({128, 0x81}), bytes({1, 0x03})},
      {"rotate right", TMathsOperation::kRotateRight, 1, bytes({1, 0x81}), bytes({128, 0xC0})},
      {"rotate by 0", TMathsOperation::kRotateLeft, 0, bytes({0xA5}), bytes({0xA5})},
      {"rotate right by 7 is left by 1", TMathsOperation::kRotateRight, 7, bytes({0x81}),
       bytes({0x03})},
      {"unknown operation", 13, 5, "abc", "abc"},
      {"line ends change like any byte", TMathsOperation::kPlus, 1, "\r\n", "\x0e\x0b"},
      // Operands the editor does not offer, as a stored list may hold them.
      {"shift by 8 clears", TMathsOperation::kShiftLeft, 8, bytes({0xFF}), bytes({0})},
      {"rotate by 9 is by 1", TMathsOperation::kRotateLeft, 9, bytes({128}), bytes({1})},
      {"negative shift leaves the byte", TMathsOperation::kShiftRight, -1, bytes({0x81}),
       bytes({0x81})},
      {"negative plus", TMathsOperation::kPlus, -1, bytes({0}), bytes({255})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChainOutput result = runEverySplit(maths(c.operation, c.operand), c.input);
    EXPECT_EQ(result.text(), c.expected);
    EXPECT_TRUE(result.errors.empty());
  }
}

TEST(MathsOperation, DivisionByZeroPassesTheTextAndSaysSoOncePerRun) {
  for (int operation : {TMathsOperation::kDiv, TMathsOperation::kMod}) {
    SCOPED_TRACE(operation);
    const ChainOutput whole = runEverySplit(maths(operation, 0), "abc\r\n");
    EXPECT_EQ(whole.text(), "abc\r\n");
    EXPECT_EQ(whole.errors,
              std::vector<std::string>{std::string(TMathsOperation::kDivisionByZero)});

    const ChainOutput two = runInputs(maths(operation, 0), {"one", "two"});
    EXPECT_EQ(two.outputs, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(two.errors.size(), 1u);
  }
}

// Whole-buffer references for the dumps, written straight from the layout.
std::string hexReference(std::string_view input) {
  std::string out;
  std::string line(80, ' ');
  std::size_t column = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto b = static_cast<unsigned char>(input[i]);
    char digits[16];
    if (column == 0) {
      std::snprintf(digits, sizeof digits, "%8.8X", static_cast<unsigned>(i));
      line.replace(0, 8, digits);
    }
    std::snprintf(digits, sizeof digits, "%2.2X", b);
    line.replace(10 + 3 * column + column / 4, 2, digits);
    line[62 + column] = b < 32 ? '.' : static_cast<char>(b);
    if (++column == 16) {
      out += line + "\r\n";
      line.assign(80, ' ');
      column = 0;
    }
  }
  return out + line;
}

std::string decimalReference(std::string_view input) {
  std::string out;
  std::string line(64, ' ');
  std::size_t column = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto b = static_cast<unsigned char>(input[i]);
    char digits[16];
    if (column == 0) {
      std::snprintf(digits, sizeof digits, "%10.10d", static_cast<int>(i));
      line.replace(0, 10, digits);
    }
    std::snprintf(digits, sizeof digits, "%3.3d", b);
    line.replace(12 + 4 * column + column / 5, 3, digits);
    line[54 + column] = b < 32 ? '.' : static_cast<char>(b);
    if (++column == 10) {
      out += line + "\r\n";
      line.assign(64, ' ');
      column = 0;
    }
  }
  return out + line;
}

template <typename Filter> ChainBuilder build() {
  return [](std::unique_ptr<TFilter> tail) { return std::make_unique<Filter>(std::move(tail)); };
}

TEST(HexDump, FourBytes) {
  std::string expected = "00000000  41 42 43 0A";
  expected.resize(62, ' ');
  expected += "ABC.";
  expected.resize(80, ' ');
  EXPECT_EQ(runEverySplit(build<THexDump>(), "ABC\n").text(), expected);
}

TEST(HexDump, Layout) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const std::string blank(80, ' ');
  const Case cases[] = {
      {"empty input is one blank line", "", blank},
      {"one whole line, then a blank one", "0123456789abcdef",
       "00000000  30 31 32 33  34 35 36 37  38 39 61 62  63 64 65 66  "
       "0123456789abcdef  \r\n" +
           blank},
      {"high bytes as they are, control bytes as dots", "\x7f\xff\0\x1f "s,
       "00000000  7F FF 00 1F  20" + std::string(37, ' ') + "\x7f\xff.. " + std::string(13, ' ')},
      {"second line offset", std::string(17, 'x'),
       "00000000  78 78 78 78  78 78 78 78  78 78 78 78  78 78 78 78  xxxxxxxxxxxxxxxx  \r\n"
       "00000010  78" +
           std::string(50, ' ') + "x" + std::string(17, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(build<THexDump>(), c.input).text(), c.expected);
  }
}

TEST(HexDump, MatchesTheReferenceForAnyLength) {
  std::mt19937 random(11);
  for (std::size_t length : {1u, 15u, 16u, 31u, 33u, 100u, 1000u, 40000u}) {
    SCOPED_TRACE(length);
    const std::string input = randomText(random, length);
    EXPECT_EQ(runEverySplit(build<THexDump>(), input).text(), hexReference(input));
  }
}

TEST(DecimalDump, Layout) {
  std::string expected = "0000000000  065 066 067 010";
  expected.resize(54, ' ');
  expected += "ABC.";
  expected.resize(64, ' ');
  EXPECT_EQ(runEverySplit(build<TDecimalDump>(), "ABC\n").text(), expected);
  EXPECT_EQ(runEverySplit(build<TDecimalDump>(), "").text(), std::string(64, ' '));
  EXPECT_EQ(runEverySplit(build<TDecimalDump>(), "0123456789").text(),
            "0000000000  048 049 050 051 052  053 054 055 056 057  0123456789\r\n" +
                std::string(64, ' '));
}

TEST(DecimalDump, MatchesTheReferenceAndEveryLineIs64Wide) {
  std::mt19937 random(12);
  for (std::size_t length : {1u, 9u, 10u, 11u, 99u, 1000u, 40000u}) {
    SCOPED_TRACE(length);
    const std::string input = randomText(random, length);
    const std::string dump = runEverySplit(build<TDecimalDump>(), input).text();
    EXPECT_EQ(dump, decimalReference(input));
    EXPECT_EQ(dump.size(), (length / 10) * 66 + 64);
  }
}

TEST(Dumps, OffsetStartsAtZeroForEachInput) {
  const std::string input(20, 'a');
  const ChainOutput hex = runInputs(build<THexDump>(), {input, input});
  ASSERT_EQ(hex.outputs.size(), 2u);
  EXPECT_EQ(hex.outputs[0], hexReference(input));
  EXPECT_EQ(hex.outputs[1], hexReference(input));
  const ChainOutput decimal = runInputs(build<TDecimalDump>(), {input, "b"});
  ASSERT_EQ(decimal.outputs.size(), 2u);
  EXPECT_EQ(decimal.outputs[1], decimalReference("b"));
}

TEST(Dumps, AFailedLastLineIsReportedAndTheInputStillEnds) {
  ChainOutput result;
  std::vector<std::string> calls;
  auto tail = std::make_unique<TRecordingOutput>(result, &calls);
  tail->failWritesAfter = 0;
  THexDump dump(std::move(tail));
  dump.beginFile();
  EXPECT_TRUE(dump.write("A")); // nothing to pass on yet
  EXPECT_FALSE(dump.endOfFile(false));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "endOfFile:0"), 1);
}

ChainBuilder fromStart(int amount, bool include) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TIncludeExcludeBytesFromStart>(std::move(tail), amount, include);
  };
}

ChainBuilder fromEnd(int amount, bool include) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TIncludeExcludeBytesFromEnd>(std::move(tail), amount, include);
  };
}

TEST(BytesFromStartAndEnd, Table) {
  struct Case {
    const char* name;
    bool fromEnd;
    int amount;
    bool include;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"start include", false, 3, true, "abcdef", "abc"},
      {"start exclude", false, 3, false, "abcdef", "def"},
      {"end include", true, 2, true, "abcdef", "ef"},
      {"end exclude", true, 2, false, "abcdef", "abcd"},
      {"start include, more than the input", false, 10, true, "abc", "abc"},
      {"start exclude, more than the input", false, 10, false, "abc", ""},
      {"end include, more than the input", true, 10, true, "abc", "abc"},
      {"end exclude, more than the input", true, 10, false, "abc", ""},
      {"CR LF counts as two", false, 2, true, "\r\nx", "\r\n"},
      {"end CR LF counts as two", true, 3, true, "ab\r\n", "b\r\n"},
      {"start amount 0", false, 0, true, "abc", ""},
      {"start amount 0 exclude", false, 0, false, "abc", "abc"},
      {"end amount 0", true, 0, true, "abc", ""},
      {"end amount 0 exclude", true, 0, false, "abc", "abc"},
      {"negative amount counts as 0", true, -5, false, "abc", "abc"},
      {"NUL bytes", true, 2, true, "a\0b\0"s, "b\0"s},
      {"empty input", true, 2, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChainBuilder builder =
        c.fromEnd ? fromEnd(c.amount, c.include) : fromStart(c.amount, c.include);
    EXPECT_EQ(runEverySplit(builder, c.input).text(), c.expected);
  }
}

// The window wraps around in every way a chunking can make it.
TEST(BytesFromStartAndEnd, MatchTheReferenceForAnyAmount) {
  std::mt19937 random(13);
  const std::string input = randomText(random, 3000);
  for (int amount : {1, 2, 7, 100, 999, 2999, 3000, 3001, 20000}) {
    SCOPED_TRACE(amount);
    const std::size_t kept = std::min<std::size_t>(amount, input.size());
    EXPECT_EQ(runEverySplit(fromEnd(amount, true), input).text(),
              input.substr(input.size() - kept));
    EXPECT_EQ(runEverySplit(fromEnd(amount, false), input).text(),
              input.substr(0, input.size() - kept));
    EXPECT_EQ(runEverySplit(fromStart(amount, true), input).text(), input.substr(0, kept));
    EXPECT_EQ(runEverySplit(fromStart(amount, false), input).text(), input.substr(kept));
  }
}

TEST(BytesFromStartAndEnd, EachInputCountsAfresh) {
  EXPECT_EQ(runInputs(fromStart(2, true), {"abc", "def"}).outputs,
            (std::vector<std::string>{"ab", "de"}));
  EXPECT_EQ(runInputs(fromEnd(2, true), {"abc", "defg", "h"}).outputs,
            (std::vector<std::string>{"bc", "fg", "h"}));
  EXPECT_EQ(runInputs(fromEnd(2, false), {"abc", "defg"}).outputs,
            (std::vector<std::string>{"a", "de"}));
}

TEST(BytesFromStartAndEnd, EndOfFileIsPassedOnEvenWhenTheLastBytesFail) {
  ChainOutput result;
  std::vector<std::string> calls;
  auto tail = std::make_unique<TRecordingOutput>(result, &calls);
  tail->failWritesAfter = 0;
  TIncludeExcludeBytesFromEnd last(std::move(tail), 2, true);
  last.beginFile();
  EXPECT_TRUE(last.write("abc"));
  EXPECT_FALSE(last.endOfFile(false));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "endOfFile:0"), 1);
}

} // namespace
} // namespace tessik
