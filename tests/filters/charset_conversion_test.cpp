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
      // The PC code pages as Microsoft publishes them (and glibc and libiconv map them): the
      // control characters are themselves, and 437's 0xE6 is the micro sign.
      {"CP437 control characters and micro sign", charset("CP437", "UTF-8"), "\x1A\x1C\x7F\xE6",
       "\x1A\x1C\x7F\u00B5"},
      {"back to CP437", charset("UTF-8", "CP437"), "\x1A\x1C\x7F\u00B5\u03BC",
       "\x1A\x1C\x7F\xE6\xE6"},
      {"CP850 control characters", charset("CP850", "UTF-16BE"), "\x1A\x1C\x7F\xE6",
       "\0\x1A\0\x1C\0\x7F\0\xB5"s},
      {"CP866 control characters both ways", charset("CP866", "CP866"), "\x1A\x1C\x7F\xE6",
       "\x1A\x1C\x7F\xE6"},
      {"CP437 to CP850", charset("CP437", "CP850"), "\x1A\x7F\xE6", "\x1A\x7F\xE6"},
      {"Windows-1252 is left as it is", charset("windows-1252", "UTF-8"), "\x1A\x1C\x7F",
       "\x1A\x1C\x7F"},
      // No character vanishes, not even one a renderer may ignore
      {"soft hyphen and zero-width space become the substitute",
       charset("UTF-8", "CP437"),
       "a\u00AD\u200Bb",
       "a??b",
       {"Cannot convert character U+00AD at line 1 to CP437",
        "Cannot convert character U+200B at line 1 to CP437"}},
      {"substitute without a report", charset("UTF-8", "ISO-8859-5", TUnconvertible::QuestionMark),
       "\u2060\u200B", "??"},
  };
  for (const CharsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ChainOutput result = runEverySplit(c.chain, c.input);
    EXPECT_EQ(result.text(), c.expected);
    EXPECT_EQ(result.errors, c.errors);
  }
}

// Reads the loss of the charset filter in front of it at each endOfFile.
class TLossRecorder : public TFilter {
public:
  TLossRecorder(std::unique_ptr<TFilter> next, const TConvertCharset** charset,
                std::vector<TCharsetLoss>& losses)
      : TFilter(std::move(next)), charset_(charset), losses_(losses) {}
  bool endOfFile(bool interrupted) override {
    losses_.push_back((*charset_)->lossOfInput());
    return TFilter::endOfFile(interrupted);
  }

private:
  const TConvertCharset** charset_;
  std::vector<TCharsetLoss>& losses_;
};

TEST(CharsetConversion, TellsWhatEachInputLostAndWhereFirst) {
  struct Case {
    const char* name;
    std::string from;
    std::string to;
    TUnconvertible unconvertible;
    std::string input;
    std::int64_t undecodable, substituted, line, byte;
  };
  const Case cases[] = {
      {"nothing lost", "UTF-8", "UTF-16LE", TUnconvertible::Report, "caf\u00E9\n", 0, 0, 0, -1},
      {"an invalid byte", "UTF-8", "UTF-16LE", TUnconvertible::Report, "ab\ncd\xFF\n", 1, 0, 2, 5},
      {"a character the target lacks", "UTF-8", "ISO-8859-1", TUnconvertible::QuestionMark,
       "a\nb\nxy\u4E2D\u4E2D", 0, 2, 3, 6},
      {"after a byte order mark", "BOM", "ISO-8859-1", TUnconvertible::ReplacementCharacter,
       "\xFF\xFE"
       "a\0\n\0\x2D\x4E"s,
       0, 1, 2, 6},
      {"both: the first place counts", "UTF-8", "ISO-8859-1", TUnconvertible::Report, "\u4E2D\xFF",
       1, 1, 1, 0},
      {"a character cut off by the end", "UTF-8", "UTF-8", TUnconvertible::Report, "abc\xE2\x82", 1,
       0, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& chunks : testing::everySplit(c.input)) {
      const TConvertCharset* filter = nullptr;
      std::vector<TCharsetLoss> losses;
      testing::runChunks(
          [&](std::unique_ptr<TFilter> tail) {
            auto charset = std::make_unique<TConvertCharset>(
                std::make_unique<TLossRecorder>(std::move(tail), &filter, losses), c.from, c.to,
                c.unconvertible);
            filter = charset.get();
            return charset;
          },
          chunks);
      ASSERT_EQ(losses.size(), 1u);
      EXPECT_EQ(losses[0].undecodable, c.undecodable);
      EXPECT_EQ(losses[0].substituted, c.substituted);
      EXPECT_EQ(losses[0].firstLine, c.line);
      EXPECT_EQ(losses[0].firstByte, c.byte);
      EXPECT_EQ(losses[0].any(), c.undecodable + c.substituted > 0);
    }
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

TEST(CharsetConversion, AnInputThatWouldLoseAnythingEndsAsInterruptedWithOneReport) {
  struct Case {
    const char* name;
    std::string from, to, input;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"undecodable",
       "UTF-8",
       "windows-1252",
       "ok\nx\xE9\xE9\n",
       {"Cannot convert from UTF-8 to windows-1252 without loss: 2 bytes that are not UTF-8, the "
        "first at byte 5, line 2; left as it is"}},
      {"no such character",
       "UTF-8",
       "ISO-8859-1",
       "\xCE\xB1",
       {"Cannot convert from UTF-8 to ISO-8859-1 without loss: 1 character that ISO-8859-1 does "
        "not have, the first at byte 1, line 1; left as it is"}},
      {"cut at the end",
       "UTF-8",
       "UTF-16LE",
       "ab\xC3",
       {"Cannot convert from UTF-8 to UTF-16LE without loss: 1 byte that is not UTF-8, the first "
        "at byte 3, line 1; left as it is"}},
      {"nothing lost", "windows-1252", "UTF-8", "caf\xE9\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ChainOutput result =
        runEverySplit(charset(c.from, c.to, TUnconvertible::LeaveInput), c.input);
    EXPECT_EQ(result.errors, c.errors);
    std::vector<std::string> calls;
    testing::ChainOutput recorded;
    auto head = charset(c.from, c.to, TUnconvertible::LeaveInput)(
        std::make_unique<testing::TRecordingOutput>(recorded, &calls));
    head->beginFile();
    head->write(c.input);
    EXPECT_EQ(head->endOfFile(false), c.errors.empty());
    // The output end hears that the result is not to be used.
    EXPECT_EQ(calls.back(), c.errors.empty() ? "endOfFile:0" : "endOfFile:1");
  }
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
