#include "filters/quoted_printable.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::runEverySplit;

testing::ChainBuilder qpEncode(bool strict) {
  return [strict](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TEncodeQuotedPrintable>(std::move(tail), strict);
  };
}
// Takes over the tail, as the builders do, and is passed by name where the harness expects a
// builder.
std::unique_ptr<TFilter> qpDecode(std::unique_ptr<TFilter> tail) {
  return std::make_unique<TDecodeQuotedPrintable>(std::move(tail));
}

TEST(EncodeQuotedPrintable, Table) {
  struct Case {
    const char* name;
    bool strict;
    std::string input;
    std::string expected;
  };
  const std::string x74(74, 'x');
  const Case cases[] = {
      // Escapes
      {"empty input gives nothing", false, "", ""},
      {"equals sign is escaped", false, "a=b", "a=3Db"},
      {"lone LF is escaped", false, "a\nb", "a=0Ab"},
      {"lone CR is escaped", false, "a\rb", "a=0Db"},
      {"CR at the end is escaped", false, "a\r", "a=0D"},
      {"CR CR LF: three escapes", false, "a\r\r\nb", "a=0D=0D=0Ab"},
      {"CR CR CR LF: two escapes and a hard break", false, "\r\r\r\n", "=0D=0D\r\n"},
      {"bytes outside printable ASCII", false, "\0\x7f\xe9~"s, "=00=7F=E9~"},
      {"strict escapes gateway-unsafe characters", true, "a!\"#$'@[\\]^{|}~ %&(<>?_z",
       "a=21=22=23=24=27=40=5B=5C=5D=5E=7B=7C=7D=7E %&(<>?_z"},

      // Lines
      {"CR LF is a hard line break", false, "a\r\nb\r\n", "a\r\nb\r\n"},
      {"a blank that ends a line is escaped", false, "a \t\r\nb \r\n", "a =09\r\nb=20\r\n"},
      {"a blank at the end is escaped", false, "x ", "x=20"},
      {"a blank before a lone CR stays", false, "x \ry", "x =0Dy"},
      {"blanks before a soft break stay", false, std::string(73, 'x') + "  y",
       std::string(73, 'x') + " =\r\n y"},
      {"74 characters fit on a line", false, x74, x74},
      {"the 75th character goes to the next line", false, x74 + "yz", x74 + "=\r\nyz"},
      {"an escape is not split by a soft break", false, std::string(72, 'x') + "=",
       std::string(72, 'x') + "=\r\n=3D"},
      {"a hard break resets the column", false, x74 + "\r\n" + x74, x74 + "\r\n" + x74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(qpEncode(c.strict), c.input).text(), c.expected);
  }
}

// Expected: Python's binascii.b2a_qp (istext) on the same bytes, lines shorter than a soft break.
TEST(EncodeQuotedPrintable, AgreesWithPythonsEncoder) {
  const std::pair<std::string, std::string> cases[] = {
      {"Hello, world!\r\n", "Hello, world!\r\n"},
      {"tab\there\t\r\nspace \r\n", "tab\there=09\r\nspace=20\r\n"},
      {"caf\xe9 cr\xe8me = 10\xa4", "caf=E9 cr=E8me =3D 10=A4"},
      {"trailing  ", "trailing =20"},
      {"a\t", "a=09"},
      {"\x00\x01\x7f\x80\xff"s, "=00=01=7F=80=FF"},
      {"=3D=\r\n", "=3D3D=3D\r\n"},
      {"line one \r\nline two\t\r\n\r\n", "line one=20\r\nline two=09\r\n\r\n"},
      {"~!@#$%^&*()_+{}|:<>?", "~!@#$%^&*()_+{}|:<>?"},
      {" \r\n\t\r\n", "=20\r\n=09\r\n"},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(runEverySplit(qpEncode(false), input).text(), expected);
  }
}

TEST(DecodeQuotedPrintable, Table) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  // Blanks after "=" cannot be judged until the next other byte arrives. They vanish before a line
  // break or an escape, yet must come back unchanged in "x = y"; the row with 5000 blanks makes
  // that wait long. In "==41" the first sign starts no escape and is text, while the second begins
  // one. None of these inputs counts as an error.
  const Case cases[] = {
      {"escape", "a=3Db", "a=b"},
      {"lower-case digits", "=4a=4A=e9", "JJ\xe9"},
      {"soft break CR LF", "a=\r\nb", "ab"},
      {"soft break LF", "a=\nb", "ab"},
      {"soft break CR", "a=\rb", "ab"},
      {"blanks before a soft break", "a= \t \r\nb", "ab"},
      {"hard breaks pass", "a\r\nb\nc\rd", "a\r\nb\nc\rd"},
      {"equals sign at the end is dropped", "a=", "a"},
      {"half an escape at the end is dropped", "a=4", "a"},
      {"equals sign that starts no escape is text", "x=1&y=2&z", "x=1&y=2&z"},
      {"non-hexadecimal pair is text", "a=G1", "a=G1"},
      {"escape cut by a line break keeps the break", "=A\r\nb", "=A\r\nb"},
      {"equals sign before an escape", "==41", "=A"},
      {"blanks after an equals sign that starts no escape stay", "x = y\r\nn =\t4 m",
       "x = y\r\nn =\t4 m"},
      {"blanks before an escape are skipped", "= \t41", "A"},
      {"a long run of blanks before a soft break", "a=" + std::string(5000, ' ') + "\r\nb", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runEverySplit(qpDecode, c.input);
    EXPECT_EQ(result.text(), c.expected);
    EXPECT_TRUE(result.errors.empty());
  }
}

TEST(QuotedPrintable, DecodingTheEncodingGivesTheInputBack) {
  std::mt19937 random(61);
  for (bool strict : {false, true}) {
    // The decoder is the tail of the encoder, so the text written at the head is encoded and then
    // decoded. The closing soft break disappears in decoding, which allows an exact comparison.
    const auto roundTrip = [strict](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TEncodeQuotedPrintable>(
          std::make_unique<TDecodeQuotedPrintable>(std::move(tail)), strict);
    };
    // 74, 75 and 76 lie around the line limit of the encoder.
    for (std::size_t size : {1u, 74u, 75u, 76u, 300u, 3000u}) {
      SCOPED_TRACE(std::to_string(size) + (strict ? " strict" : ""));
      std::string payload(size, '\0');
      // Binary bytes, and text with line breaks of every kind.
      for (char& c : payload)
        c = static_cast<char>(random());
      EXPECT_EQ(runEverySplit(roundTrip, payload).text(), payload);
      // The literal has seven characters, so the index never reaches its terminating NUL.
      for (char& c : payload)
        c = "ab =\t\r\n"[random() % 7];
      EXPECT_EQ(runEverySplit(roundTrip, payload).text(), payload);
    }
  }
}

TEST(QuotedPrintable, EachInputStartsAfresh) {
  EXPECT_EQ(testing::runInputs(qpEncode(false), {std::string(70, 'x') + "\r", "yyyy"}).outputs,
            (std::vector<std::string>{std::string(70, 'x') + "=0D", "yyyy"}));
  EXPECT_EQ(testing::runInputs(qpDecode, {"a=4", "1"}).outputs,
            (std::vector<std::string>{"a", "1"}));
  EXPECT_EQ(testing::runInputs(qpDecode, {"a= ", "x"}).outputs,
            (std::vector<std::string>{"a", "x"}));
}

} // namespace
} // namespace tessik
