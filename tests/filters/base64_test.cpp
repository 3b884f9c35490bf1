/*
 * Tests the Base64 encoder and decoder against tables and then chained to each other. Both must
 * remember an incomplete group from one chunk to the next, which is why the inputs are run through
 * many splits, and both must drop it between inputs. The decoder goes on after an invalid
 * character and reports a warning for it.
 */
#include "filters/base64.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::runEverySplit;

std::unique_ptr<TFilter> encoder(std::unique_ptr<TFilter> tail) {
  return std::make_unique<TEncodeBase64>(std::move(tail));
}
std::unique_ptr<TFilter> decoder(std::unique_ptr<TFilter> tail) {
  return std::make_unique<TDecodeBase64>(std::move(tail));
}

std::string repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += text;
  return all;
}

TEST(EncodeBase64, Table) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  // A full line holds 57 bytes: 19 groups of three, each giving four characters, so 76 in all. The
  // break follows a full line even when no more input comes.
  const Case cases[] = {
      {"empty input", "", ""},
      {"one byte", "a", "YQ=="},
      {"two bytes", "ab", "YWI="},
      {"three bytes", "abc", "YWJj"},
      {"four bytes", "abcd", "YWJjZA=="},
      {"every bit value", "\0\xff\x10\x83"s, "AP8Qgw=="},
      {"57 bytes: one line with its break", std::string(57, 'a'), repeat("YWFh", 19) + "\r\n"},
      {"58 bytes: second line of two characters and padding", std::string(58, 'a'),
       repeat("YWFh", 19) + "\r\nYQ=="},
      {"114 bytes: two lines", std::string(114, 'a'), repeat(repeat("YWFh", 19) + "\r\n", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runEverySplit(encoder, c.input);
    EXPECT_EQ(result.text(), c.expected);
  }
}

TEST(DecodeBase64, Table) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
    std::vector<std::string> errors;
  };
  // Padding is skipped, not counted, so YW=Jj reads as YWJj. At the end, three left-over
  // characters give two bytes and two give one; a single one carries six bits, too few for a byte,
  // and is dropped.
  const Case cases[] = {
      {"empty input", "", "", {}},
      {"padded quartets", "YWJj\r\nZA==", "abcd", {}},
      {"unpadded last quartet", "YWJjZGU", "abcde", {}},
      {"line breaks inside a quartet", "Y\nW\rJ\r\njZA", "abcd", {}},
      {"padding anywhere is skipped", "YW=Jj", "abc", {}},
      {"partial quartet of one character is dropped", "YWJjZ", "abc", {}},
      {"space and tab are reported",
       "YW Jj\t",
       "abc",
       {"Warning - invalid Base 64 character ' '", "Warning - invalid Base 64 character '\t'"}},
      {"every bit value", "AP8Qgw==", "\0\xff\x10\x83"s, {}},
      {"plus and slash", "+/+/", "\xfb\xff\xbf", {}},
      {"invalid byte above 127", "QU\xe9JD", "ABC", {"Warning - invalid Base 64 character '\xe9'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runEverySplit(decoder, c.input);
    EXPECT_EQ(result.text(), c.expected);
    EXPECT_EQ(result.errors, c.errors);
  }
}

TEST(Base64, DecodingTheEncodingGivesTheInputBack) {
  std::mt19937 random(64);
  const auto roundTrip = [](std::unique_ptr<TFilter> tail) {
    // The encoder is the head, so bytes pass through it first and the decoder sees its output,
    // line breaks included.
    return std::make_unique<TEncodeBase64>(std::make_unique<TDecodeBase64>(std::move(tail)));
  };
  // The sizes lie around a group of three and around one and two full lines of 57 bytes.
  for (std::size_t size : {1u, 2u, 3u, 56u, 57u, 58u, 59u, 113u, 114u, 115u, 4000u}) {
    SCOPED_TRACE(size);
    std::string payload(size, '\0');
    for (char& c : payload)
      c = static_cast<char>(random());
    const auto result = runEverySplit(roundTrip, payload);
    EXPECT_EQ(result.text(), payload);
    EXPECT_TRUE(result.errors.empty());
  }
}

TEST(EncodeBase64, FailedLastWriteIsReportedAndTheInputStillEnds) {
  testing::ChainOutput result;
  std::vector<std::string> calls;
  auto tail = std::make_unique<testing::TRecordingOutput>(result, &calls);
  // The group abc goes out as YWJj, just within the limit of four. The left-over d becomes ZA==
  // when the input ends, and that write fails.
  tail->failWritesAfter = 4;
  TEncodeBase64 encoder(std::move(tail));
  encoder.beginFile();
  EXPECT_TRUE(encoder.write("abcd"));
  EXPECT_FALSE(encoder.endOfFile(false));
  EXPECT_EQ(calls.back(), "endOfFile:0"); // the output end still closes its file
}

TEST(Base64, EachInputStartsAfresh) {
  EXPECT_EQ(testing::runInputs(encoder, {"ab", "c"}).outputs,
            (std::vector<std::string>{"YWI=", "Yw=="}));
  // Two characters make one byte: YW gives a and Jj gives an ampersand. Had YW been carried over,
  // the second input would complete abc.
  EXPECT_EQ(testing::runInputs(decoder, {"YW", "Jj"}).outputs,
            (std::vector<std::string>{"a", "&"}));
}

} // namespace
} // namespace tessik
