#include "filters/hex_http_rot13.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::runEverySplit;

template <class Filter> std::unique_ptr<TFilter> make(std::unique_ptr<TFilter> tail) {
  return std::make_unique<Filter>(std::move(tail));
}

struct Case {
  const char* name;
  std::string input;
  std::string expected;
  std::vector<std::string> errors;
};

void runTable(const testing::ChainBuilder& build, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runEverySplit(build, c.input);
    EXPECT_EQ(result.text(), c.expected);
    EXPECT_EQ(result.errors, c.errors);
  }
}

TEST(HexToByte, DigitsOfEitherCase) {
  EXPECT_EQ(hexToByte("00"), 0);
  EXPECT_EQ(hexToByte("7f"), 0x7f);
  EXPECT_EQ(hexToByte("Ab"), 0xab);
  EXPECT_EQ(hexToByte("FF"), 0xff);
}

TEST(HexPairToChar, EveryByteInBothCases) {
  constexpr char kUpper[] = "0123456789ABCDEF";
  constexpr char kLower[] = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(static_cast<unsigned char>(hexPairToChar(kUpper[b >> 4], kUpper[b & 15])), b);
    EXPECT_EQ(static_cast<unsigned char>(hexPairToChar(kLower[b >> 4], kUpper[b & 15])), b);
    EXPECT_EQ(static_cast<unsigned char>(hexPairToChar(kUpper[b >> 4], kLower[b & 15])), b);
  }
}

TEST(EncodeHex, Table) {
  const std::string line38(76, 'A'); // 38 bytes of 0xAA
  runTable(
      make<TEncodeHex>,
      {
          {"empty input", "", "", {}},
          {"upper-case digits", "\0\x7f\xe9 "s, "007FE920", {}},
          {"38 bytes: one line with its break", std::string(38, '\xaa'), line38 + "\r\n", {}},
          {"39 bytes: a second line without a break",
           std::string(39, '\xaa'),
           line38 + "\r\nAA",
           {}},
          {"76 bytes: two lines", std::string(76, '\xaa'), line38 + "\r\n" + line38 + "\r\n", {}},
      });
}

TEST(DecodeHex, Table) {
  runTable(make<TDecodeHex>,
           {
               {"pairs of either case", "4142616a4A", "ABajJ", {}},
               {"line breaks of every kind between pairs", "41\r\n42\n43\r44\r\r\n45", "ABCDE", {}},
               {"space between pairs",
                "41 42\r\n43 44",
                "ABCD",
                {"Decode Hex: Line 1 - Invalid hex digit ' '",
                 "Decode Hex: Line 2 - Invalid hex digit ' '"}},
               {"odd digits at the end of a line",
                "41\n414\n42",
                "AAB",
                {"Decode Hex: Line 2 - Hex digit pair incomplete"}},
               {"odd digit before a CR",
                "4\r\n41",
                "A",
                {"Decode Hex: Line 1 - Hex digit pair incomplete"}},
               {"single digit at the end is dropped silently", "414", "A", {}},
               {"invalid second digit drops the pair",
                "4g42",
                "B",
                {"Decode Hex: Line 1 - Invalid hex digit 'g'"}},
               {"invalid character right after a CR",
                "41\rz\n42",
                "AB",
                {"Decode Hex: Line 2 - Invalid hex digit 'z'"}},
               {"an LF after a lone CR and a bad character is a line break of its own",
                "41\r \n42x",
                "AB",
                {"Decode Hex: Line 2 - Invalid hex digit ' '",
                 "Decode Hex: Line 3 - Invalid hex digit 'x'"}},
               {"line numbers over empty lines",
                "41\r42\r\r43\r\nzz",
                "ABC",
                {"Decode Hex: Line 5 - Invalid hex digit 'z'",
                 "Decode Hex: Line 5 - Invalid hex digit 'z'"}},
           });
}

TEST(Hex, DecodingTheEncodingGivesTheInputBackWhateverTheLineEnds) {
  std::mt19937 random(16);
  std::string payload(1000, '\0');
  for (char& c : payload)
    c = static_cast<char>(random());
  const std::string encoded = testing::runWhole(make<TEncodeHex>, payload).text();
  for (std::string_view lineEnd : {"\r\n", "\n", "\r"}) {
    std::string text;
    for (std::size_t at = 0; at < encoded.size(); at += 78) {
      text += encoded.substr(at, 76);
      text += lineEnd;
    }
    const auto result = runEverySplit(make<TDecodeHex>, text);
    EXPECT_EQ(result.text(), payload);
    EXPECT_TRUE(result.errors.empty());
  }
}

TEST(HexDecode, EachInputCountsLinesFromOne) {
  const auto result = testing::runInputs(make<TDecodeHex>, {"41\n\n4", "x"});
  EXPECT_EQ(result.outputs, (std::vector<std::string>{"A", ""}));
  EXPECT_EQ(result.errors,
            (std::vector<std::string>{"Decode Hex: Line 1 - Invalid hex digit 'x'"}));
}

TEST(HTTPEncode, Table) {
  runTable(make<THTTPEncode>,
           {
               {"space becomes plus", "a b", "a+b", {}},
               {"letters and the safe marks stay", "AZaz*-.@_", "AZaz*-.@_", {}},
               {"digits and slash are escaped in lower case", "5/", "%35%2f", {}},
               {"plus, percent and high bytes", "+%\xff\0"s, "%2b%25%ff%00", {}},
           });
}

TEST(HTTPDecode, Table) {
  runTable(
      make<THTTPDecode>,
      {
          {"escape", "%41", "A", {}},
          {"lower-case digits", "%4a%e9", "J\xe9", {}},
          {"plus is a space", "a+b", "a b", {}},
          {"doubled percent sign", "100%%", "100%", {}},
          {"invalid first digit drops it, the rest is text", "%G1", "1", {"Invalid hex digit 'G'"}},
          {"invalid second digit drops the escape", "%4G", "", {"Invalid hex digit 'G'"}},
          {"unfinished escape at the end is reported",
           "a%4",
           "a",
           {"Incomplete escape '%4' at the end of the input"}},
          {"percent sign at the end is reported",
           "50%",
           "50",
           {"Incomplete escape '%' at the end of the input"}},
          {"encoded text decodes back", "a+b%35%2f%2b%25", "a b5/+%", {}},
      });
}

TEST(ROT13, Table) {
  runTable(make<TROT13>, {
                             {"word", "Hello", "Uryyb", {}},
                             {"both halves of the alphabet", "AMNZamnz", "NZAMnzam", {}},
                             {"everything else stays", "09 \xe9\xc9!", "09 \xe9\xc9!", {}},
                         });
  const std::string text = "The Quick Brown Fox, 42.";
  const auto twice = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TROT13>(std::make_unique<TROT13>(std::move(tail)));
  };
  EXPECT_EQ(runEverySplit(twice, text).text(), text);
}

} // namespace
} // namespace tessik
