/*
 * Checks the exact attachment text that TUUEncode writes for UU and XX, then sends random data
 * through encoder and decoder to get it back. Each input becomes a header, data lines of up to 45
 * bytes and closing lines; a part line is held until endOfFile, so the order beginFile, write,
 * endOfFile matters. The last tests use the encoder directly to see how an interrupted input and a
 * failing output are passed on.
 */
#include "filters/uu_decoding.h"
#include "filters/uu_encoding.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::runEverySplit;

testing::ChainBuilder uuEncode(bool uu) {
  return [uu](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TUUEncode>(std::move(tail), uu);
  };
}

const std::string kUUHeader = "UUEncoded attachment by Tessik\r\nbegin 0777 input.txt\r\n";
const std::string kXXHeader = "XXEncoded attachment by Tessik\r\nbegin 0777 input.txt\r\n";
// The first line is a data line of length zero: value 0 is a backtick in UU and + in XX.
const std::string kUUTrailer = "`\r\nend\r\n";
const std::string kXXTrailer = "+\r\nend\r\n";

std::string repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += text;
  return all;
}

TEST(UUEncode, Table) {
  struct Case {
    const char* name;
    bool uu;
    std::string input;
    std::string expected;
  };
  // M is 32 + 45, the length. The 45 bytes make 15 groups of three, each written as four
  // characters, so 60 follow the M.
  std::string aLine = "M"; // 45 times 'a'
  aLine += repeat("86%A", 15) + "\r\n";
  // XX takes its values from another alphabet: 4 is written 2, and 45 is written h. A last group
  // with one byte still takes four characters, as in "!80``" for a single "a".
  const Case cases[] = {
      {"empty input: header, zero-length line, end", true, "", kUUHeader + kUUTrailer},
      {"empty input in XX", false, "", kXXHeader + kXXTrailer},
      {"four bytes, last group padded with value 0", true, "abcd",
       kUUHeader + "$86)C9```\r\n" + kUUTrailer},
      {"four bytes in XX", false, "abcd", kXXHeader + "2MK7XN+++\r\n" + kXXTrailer},
      {"45 bytes: one full line", true, std::string(45, 'a'), kUUHeader + aLine + kUUTrailer},
      {"46 bytes: full line and a one-byte line", true, std::string(46, 'a'),
       kUUHeader + aLine + "!80``\r\n" + kUUTrailer},
      {"90 bytes: two full lines", true, std::string(90, 'a'),
       kUUHeader + aLine + aLine + kUUTrailer},
      {"no space in a UU line, NUL bytes included", true, "\0\0\0"s,
       kUUHeader + "#````\r\n" + kUUTrailer},
      {"full XX line starts with h", false, std::string(45, '\0'),
       kXXHeader + "h" + std::string(60, '+') + "\r\n" + kXXTrailer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runEverySplit(uuEncode(c.uu), c.input);
    EXPECT_EQ(result.text(), c.expected);
    EXPECT_TRUE(result.errors.empty());
  }
}

TEST(UUEncode, EachInputIsItsOwnAttachment) {
  const auto result = testing::runInputs(uuEncode(true), {"abcd", std::string(44, 'a')});
  // Stops the test here on a wrong count, since the lines below index both outputs.
  ASSERT_EQ(result.outputs.size(), 2u);
  EXPECT_EQ(result.outputs[0], kUUHeader + "$86)C9```\r\n" + kUUTrailer);
  EXPECT_EQ(result.outputs[1].substr(0, kUUHeader.size()), kUUHeader);
  // L is 32 + 44. Had the four bytes of "abcd" stayed behind, there would be 48 and the line would
  // start with M.
  EXPECT_EQ(result.outputs[1][kUUHeader.size()], 'L'); // 44 bytes, nothing left from input one
}

TEST(UUEncode, DecoderReadsEveryLengthBack) {
  std::mt19937 random(7);
  for (bool uu : {true, false}) {
    // Sizes on both sides of the three-byte group and of one and two full lines; 1000 gives 22
    // full lines and 10 bytes over.
    for (std::size_t size : {1u, 2u, 3u, 44u, 45u, 46u, 89u, 90u, 91u, 1000u}) {
      SCOPED_TRACE(std::string(uu ? "UU " : "XX ") + std::to_string(size));
      std::string payload(size, '\0');
      for (char& c : payload)
        c = static_cast<char>(random());
      const auto roundTrip = [uu](std::unique_ptr<TFilter> tail) {
        // The encoder writes into the decoder, which writes to the tail. At the end the encoder
        // must send its closing lines before it passes the end on, or the decoder would report
        // incomplete data.
        return std::make_unique<TUUEncode>(std::make_unique<TUUDecode>(std::move(tail), uu), uu);
      };
      const auto result = runEverySplit(roundTrip, payload);
      EXPECT_EQ(result.text(), payload);
      EXPECT_TRUE(result.errors.empty());
    }
  }
}

TEST(UUEncode, LineBreaksInTheFileNameCannotEndTheHeader) {
  // CR and LF each become an underscore, hence two after the x, and the folder is dropped. Left
  // in, they would put "end" and a second "begin" on lines of their own, which a decoder would
  // obey.
  const auto result = testing::runChunks(uuEncode(true), {"a"}, "/data/x\r\nend\nbegin 644 y");
  EXPECT_EQ(result.text(), "UUEncoded attachment by Tessik\r\nbegin 0777 x__end_begin 644 y\r\n"
                           "!80``\r\n" +
                               kUUTrailer);
}

TEST(UUEncode, InterruptedInputStillGetsItsClosingLines) {
  testing::ChainOutput result;
  std::vector<std::string> calls;
  // `result` and `calls` are declared before the encoder so that they outlive the output that
  // records into them.
  TUUEncode encoder(std::make_unique<testing::TRecordingOutput>(result, &calls), true);
  encoder.setInputName("/data/input.txt");
  encoder.beginFile();
  encoder.write("abcd");
  EXPECT_TRUE(encoder.endOfFile(true));
  EXPECT_EQ(result.text(), kUUHeader + "$86)C9```\r\n" + kUUTrailer);
  // The flag given to endOfFile reaches the next filter unchanged, after the closing lines.
  EXPECT_EQ(calls.back(), "endOfFile:1");
}

TEST(UUEncode, FailedWriteIsReturned) {
  testing::ChainOutput result;
  auto tail = std::make_unique<testing::TRecordingOutput>(result);
  // Set before the move below, which leaves `tail` null.
  tail->failWritesAfter = 10;
  TUUEncode encoder(std::move(tail), true);
  encoder.beginFile();
  EXPECT_FALSE(encoder.write("abc"));
  // The failure is returned at the end as well, so a caller that looks only at this result still
  // learns of it.
  EXPECT_FALSE(encoder.endOfFile(false));
}

} // namespace
} // namespace tessik
