/*
 * Checks the conversion of text between character sets, including a source set found from the byte
 * order mark and the three ways to treat what can't be converted. Each row states both the text
 * and the messages, because a replacement may or may not be reported. runEverySplit also cuts
 * inside marks and multi-byte characters, so the filter has to hold incomplete bytes until more
 * arrive or the input ends. Further tests cover several inputs in one run and unknown set names.
 */
#include "filters/charset_conversion.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;
using testing::runInputs;

ChainBuilder charset(std::string from, std::string to,
                     TUnconvertible unconvertible = TUnconvertible::Report) {
  // The names are copied into the lambda, so a builder stored in a table does not depend on the
  // strings passed here.
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TConvertCharset>(std::move(tail), from, to, unconvertible);
  };
}

struct CharsetCase {
  const char* name;
  ChainBuilder chain;
  std::string input;
  std::string expected;
  // Empty by default, so a row that leaves it out demands that nothing is reported.
  std::vector<std::string> errors = {};
};

// Each row runs whole and cut at every offset: the same bytes and the same errors every time.
TEST(CharsetConversion, Table) {
  // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so two bytes are not enough
  // to decide. A lone "h" is shorter than any mark and must still come out when the input ends.
  // U+1F600 lies above 0xFFFF and becomes the pair D83D DE00 in UTF-16.
  const CharsetCase cases[] = {
      {"UTF-16LE to UTF-8", charset("UTF-16LE", "UTF-8"), "h\0\xE9\0\x16\x04\n\0"s, "hé\u0416\n"},
      {"UTF-8 to UTF-16BE", charset("UTF-8", "UTF-16BE"), "é😀", "\0\xE9\xD8\x3D\xDE\x00"s},
      {"Windows-1252 to UTF-8", charset("windows-1252", "UTF-8"), "\x80 caf\xE9", "€ café"},
      {"UTF-8 to ISO-8859-1", charset("UTF-8", "ISO-8859-1"), "café", "caf\xE9"},
      {"UTF-8 to KOI8-R", charset("UTF-8", "KOI8-R"), "Жук", "\xF6\xD5\xCB"},
      {"target with a byte order mark", charset("UTF-8", "UTF-8-BOM"), "a",
       "\xEF\xBB\xBF"
       "a"},
      {"UTF-32LE with a mark", charset("UTF-8", "UTF-32LE-BOM"), "a", "\xFF\xFE\0\0a\0\0\0"s},
      // The source from the byte order mark, which is dropped
      {"mark UTF-16LE", charset("BOM", "UTF-8"), "\xFF\xFEh\0i\0"s, "hi"},
      {"mark UTF-16BE", charset("BOM", "UTF-8"), "\xFE\xFF\0h\0i"s, "hi"},
      {"mark UTF-32LE", charset("BOM", "UTF-8"), "\xFF\xFE\0\0h\0\0\0"s, "h"},
      {"mark UTF-8", charset("BOM", "UTF-16LE"), "\xEF\xBB\xBFh", "h\0"s},
      {"no mark is UTF-8", charset("BOM", "UTF-16LE"), "hé", "h\0\xE9\0"s},
      {"short input without a mark", charset("BOM", "UTF-16LE"), "h", "h\0"s},
      {"empty input", charset("BOM", "UTF-16LE"), "", ""},
      // What cannot be converted
      {"invalid byte reported with its line",
       charset("UTF-8", "UTF-16LE"),
       "a\nb\n\xE9z",
       "a\0\n\0b\0\n\0\xFD\xFFz\0"s,
       {"Cannot convert byte 0xE9 at line 3 from UTF-8"}},
      {"invalid byte to a question mark",
       charset("UTF-8", "ISO-8859-1", TUnconvertible::QuestionMark),
       "a\xFF"
       "b",
       "a?b"},
      {"invalid byte to U+FFFD", charset("UTF-8", "UTF-8", TUnconvertible::ReplacementCharacter),
       "a\xFF"
       "b",
       "a\uFFFD"
       "b"},
      {"invalid byte reported once when the target lacks U+FFFD",
       charset("UTF-8", "ISO-8859-1"),
       "a\xE9",
       "a?",
       {"Cannot convert byte 0xE9 at line 1 from UTF-8"}},
      {"character the target lacks",
       charset("UTF-8", "ISO-8859-1"),
       "x\n中",
       "x\n?",
       {"Cannot convert character U+4E2D at line 2 to ISO-8859-1"}},
      {"cut character at the end",
       charset("UTF-8", "UTF-16LE"),
       "a\xE2\x82",
       "a\0\xFD\xFF"s,
       {"Cannot convert byte 0xE2 at line 1 from UTF-8"}},
      {"Shift_JIS", charset("Shift_JIS", "UTF-8"), "\x93\xFA\x96\x7B", "日本"},
  };
  for (const CharsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ChainOutput result = runEverySplit(c.chain, c.input);
    EXPECT_EQ(result.text(), c.expected);
    EXPECT_EQ(result.errors, c.errors);
  }
}

TEST(CharsetConversion, EachInputStartsAfresh) {
  // Each input is detected anew: little endian by its mark, then UTF-8 for want of one, then big
  // endian. Had the first choice lasted, the two bytes "h\xE9" would have been read as a single
  // UTF-16 unit and no error reported.
  const testing::ChainOutput result =
      runInputs(charset("BOM", "UTF-8"), {"\xFF\xFEh\0"s, "h\xE9", "\xFE\xFF\0\xE9"s});
  EXPECT_EQ(result.outputs, (std::vector<std::string>{"h", "h\uFFFD", "é"}));
  EXPECT_EQ(result.errors,
            (std::vector<std::string>{"Cannot convert byte 0xE9 at line 1 from UTF-8"}));
}

TEST(CharsetConversion, AnUnknownSetIsReportedAndTheTextPasses) {
  const testing::ChainOutput result = runEverySplit(charset("NO-SUCH-SET", "UTF-8"), "abc");
  // A set that can't be opened does not stop the run; the text goes through unconverted, with one
  // message.
  EXPECT_EQ(result.text(), "abc");
  EXPECT_EQ(result.errors, (std::vector<std::string>{"Unknown character set NO-SUCH-SET"}));
  std::string reason;
  EXPECT_FALSE(charsetIsKnown("NO-SUCH-SET", true, reason));
  EXPECT_EQ(reason, "Unknown character set NO-SUCH-SET");
  // The flag tells whether the name is meant as a source. "BOM" asks for detection, which makes
  // sense only when reading, so it is known as a source and refused as a target.
  EXPECT_TRUE(charsetIsKnown("BOM", true, reason));
  EXPECT_TRUE(charsetIsKnown("UTF-16LE-BOM", false, reason));
  EXPECT_FALSE(charsetIsKnown("BOM", false, reason));
}

} // namespace
} // namespace tessik
