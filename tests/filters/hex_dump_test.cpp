#include "filters/hex_dump.h"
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
using testing::randomText;
using testing::runEverySplit;
using testing::runInputs;
using testing::TRecordingOutput;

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

} // namespace
} // namespace tessik
