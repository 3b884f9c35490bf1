// Programs nobody here wrote read what the encoders write, and the decoders read what they write.

#include "filters/base64.h"
#include "filters/charset_conversion.h"
#include "filters/hex_http_rot13.h"
#include "filters/quoted_printable.h"
#include "filters/tab_filters.h"
#include "filters/uu_decoding.h"
#include "filters/uu_encoding.h"
#include "support/chain_harness.h"
#include "support/standard_tool.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <unistd.h>

namespace tessik {
namespace {

namespace fs = std::filesystem;

using testing::haveTool;
using testing::ToolRunner;

// The same size and seed give the same bytes on every run, because the sequence of mt19937 is
// fixed by the standard. The cast keeps the low eight bits of each number.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  return bytes;
}

std::string withoutCR(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Filter is named by the caller and Args are deduced. The lambda holds copies of the arguments and
// passes them on as copies, so the builder can be called repeatedly. A char pointer would be
// copied as a pointer only, which is why the charset test wraps its names in std::string.
template <class Filter, class... Args> testing::ChainBuilder chain(Args... args) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<Filter>(std::move(tail), args...);
  };
}

// Sizes on and off the line groups: 45 bytes a UU line, 57 a Base64 line, 38 a hex line.
const std::size_t kSizes[] = {0,  1,  2,  3,   37,   38,   39,   44,   45,    46,    56,
                              57, 58, 90, 114, 1000, 2280, 2281, 4559, 65536, 99990, 100001};

TEST(Interop, UudecodeReadsUUEncode) {
  if (!haveTool("uudecode"))
    GTEST_SKIP() << "uudecode (sharutils) is not installed";
  ToolRunner tools;
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    // The seed depends on the size, so the size shown in the trace is enough to recreate a failing
    // payload.
    const std::string payload = randomBytes(size, 1 + static_cast<unsigned>(size));
    const std::string encoded = testing::runWhole(chain<TUUEncode>(true), payload).text();
    // The -o option overrides the file name in the encoded header, so the decoded bytes reach
    // standard output. An empty optional never equals a string, so a failed run also fails here,
    // even for the empty payload.
    EXPECT_EQ(tools.run("uudecode -o /dev/stdout", encoded), payload);
  }
}

TEST(Interop, UUDecodeReadsUuencode) {
  if (!haveTool("uuencode"))
    GTEST_SKIP() << "uuencode (sharutils) is not installed";
  ToolRunner tools;
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string payload = randomBytes(size, 2 + static_cast<unsigned>(size));
    // With a single argument uuencode reads standard input and uses the argument only as the name
    // in the header line.
    const auto encoded = tools.run("uuencode attachment.bin", payload);
    ASSERT_TRUE(encoded);
    const auto decoded = testing::runEverySplit(chain<TUUDecode>(true), *encoded);
    EXPECT_EQ(decoded.text(), payload);
    EXPECT_TRUE(decoded.errors.empty());
  }
}

// The indentation of lines that hold text, as expand -i and unexpand --first-only rewrite it.
TEST(Interop, LeadingIndentationAgreesWithExpandAndUnexpand) {
  if (!haveTool("expand") || !haveTool("unexpand"))
    GTEST_SKIP() << "expand and unexpand (coreutils) are not installed";
  ToolRunner tools;
  std::mt19937 random(8);
  std::string text;
  for (int line = 0; line < 400; ++line) {
    const std::size_t blanks = random() % 14;
    for (std::size_t i = 0; i < blanks; ++i)
      text += random() % 3 == 0 ? '\t' : ' ';
    text += "x";
    const std::size_t rest = random() % 8;
    for (std::size_t i = 0; i < rest; ++i)
      text += " \tab"[random() % 4];
    text += "y\n";
  }
  for (int width : {1, 2, 4, 8}) {
    SCOPED_TRACE(width);
    const std::string t = " -t " + std::to_string(width);
    EXPECT_EQ(testing::runEverySplit(chain<TLeadingIndentation>(TIndentStyle::Spaces, width), text)
                  .text(),
              tools.run("expand -i" + t, text));
    EXPECT_EQ(
        testing::runEverySplit(chain<TLeadingIndentation>(TIndentStyle::Tabs, width), text).text(),
        tools.run("unexpand --first-only" + t, text));
  }
}

TEST(Interop, Base64ReadsEncodeBase64) {
  if (!haveTool("base64"))
    GTEST_SKIP() << "base64 (coreutils) is not installed";
  ToolRunner tools;
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string payload = randomBytes(size, 3 + static_cast<unsigned>(size));
    const std::string encoded = testing::runWhole(chain<TEncodeBase64>(), payload).text();
    // The tool takes Unix line ends only; the MIME CR LF is the one difference.
    EXPECT_EQ(tools.run("base64 -d", withoutCR(encoded)), payload);
  }
}

TEST(Interop, DecodeBase64ReadsBase64) {
  if (!haveTool("base64"))
    GTEST_SKIP() << "base64 (coreutils) is not installed";
  ToolRunner tools;
  // The default breaks lines at 76 characters and -w 0 writes a single line. With -w 7 the breaks
  // fall inside the groups of four, the first line holding one group and three characters of the
  // next, so the decoder has to carry a partial group over a line end.
  for (const char* command : {"base64", "base64 -w 0", "base64 -w 7"}) {
    for (std::size_t size : kSizes) {
      SCOPED_TRACE(std::string(command) + " " + std::to_string(size));
      const std::string payload = randomBytes(size, 4 + static_cast<unsigned>(size));
      const auto encoded = tools.run(command, payload);
      ASSERT_TRUE(encoded);
      const auto decoded = testing::runEverySplit(chain<TDecodeBase64>(), *encoded);
      EXPECT_EQ(decoded.text(), payload);
      EXPECT_TRUE(decoded.errors.empty());
    }
  }
}

TEST(Interop, XxdReadsEncodeHex) {
  if (!haveTool("xxd"))
    GTEST_SKIP() << "xxd is not installed";
  ToolRunner tools;
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string payload = randomBytes(size, 5 + static_cast<unsigned>(size));
    const std::string encoded = testing::runWhole(chain<TEncodeHex>(), payload).text();
    // The -p option selects plain hex digits without offsets or a text column, and -r turns them
    // back into bytes.
    EXPECT_EQ(tools.run("xxd -r -p", encoded), payload);
  }
}

TEST(Interop, DecodeHexReadsXxd) {
  if (!haveTool("xxd"))
    GTEST_SKIP() << "xxd is not installed";
  ToolRunner tools;
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string payload = randomBytes(size, 6 + static_cast<unsigned>(size));
    // xxd writes 30 bytes to a plain line where the encoder here writes 38, so the decoder cannot
    // depend on its own encoder's line length.
    const auto encoded = tools.run("xxd -p", payload);
    ASSERT_TRUE(encoded);
    const auto decoded = testing::runEverySplit(chain<TDecodeHex>(), *encoded);
    EXPECT_EQ(decoded.text(), payload);
    EXPECT_TRUE(decoded.errors.empty());
  }
}

TEST(Interop, QprintReadsEncodeQuotedPrintable) {
  if (!haveTool("qprint"))
    GTEST_SKIP() << "qprint is not installed";
  ToolRunner tools;
  for (bool strict : {false, true}) {
    for (std::size_t size : kSizes) {
      SCOPED_TRACE(std::to_string(size) + (strict ? " strict" : ""));
      // Every byte but CR: a CR LF pair would be a hard line break, which the tool writes as
      // its own LF. Those are checked with text below.
      std::string payload = randomBytes(size, 7 + static_cast<unsigned>(size));
      std::replace(payload.begin(), payload.end(), '\r', '\n');
      const std::string encoded =
          testing::runWhole(chain<TEncodeQuotedPrintable>(strict), payload).text();
      EXPECT_EQ(tools.run("qprint -d", encoded), payload);
    }
  }
  std::string text;
  for (int line = 0; line < 200; ++line)
    text += std::string(static_cast<std::size_t>(line), "ab= \t\xe9"[line % 6]) + "\r\n";
  const std::string encoded = testing::runWhole(chain<TEncodeQuotedPrintable>(false), text).text();
  // The tool writes each hard break as a lone LF, so the CRs are taken out of the expected text.
  EXPECT_EQ(tools.run("qprint -d", encoded), withoutCR(text));
}

TEST(Interop, DecodeQuotedPrintableReadsQprint) {
  if (!haveTool("qprint"))
    GTEST_SKIP() << "qprint is not installed";
  ToolRunner tools;
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string payload = randomBytes(size, 8 + static_cast<unsigned>(size));
    // In binary mode qprint escapes the line-end bytes of the payload instead of writing them as
    // breaks, so CR can stay in the random bytes.
    const auto encoded = tools.run("qprint -e -b", payload);
    ASSERT_TRUE(encoded);
    const auto decoded = testing::runEverySplit(chain<TDecodeQuotedPrintable>(), *encoded);
    EXPECT_EQ(decoded.text(), payload);
  }
}

// Unix text: the line breaks are LF alone, and the standard tools read the output as it is.
TEST(Interop, StandardToolsReadUnixModeEncoders) {
  if (!haveTool("uudecode") || !haveTool("base64"))
    GTEST_SKIP() << "uudecode (sharutils) or base64 (coreutils) is not installed";
  ToolRunner tools;
  // The sizes are the empty input, one full UU line, one full Base64 line, and 4559, which is one
  // byte short of 80 full Base64 lines.
  for (std::size_t size : {std::size_t{0}, std::size_t{45}, std::size_t{57}, std::size_t{4559}}) {
    SCOPED_TRACE(size);
    const std::string payload = randomBytes(size, 7 + static_cast<unsigned>(size));
    const std::string base64 =
        testing::runWhole(chain<TEncodeBase64>(TTextMode::Unix), payload).text();
    EXPECT_EQ(base64.find('\r'), std::string::npos);
    EXPECT_EQ(tools.run("base64 -d", base64), payload);
    const std::string uu =
        testing::runWhole(chain<TUUEncode>(true, TTextMode::Unix), payload).text();
    EXPECT_EQ(uu.find('\r'), std::string::npos);
    EXPECT_EQ(tools.run("uudecode -o /dev/stdout", uu), payload);
  }
}

// iconv reads what the character set conversion writes, and the other way round.
TEST(Interop, IconvAndTheCharsetConversionAgree) {
  if (!haveTool("iconv"))
    GTEST_SKIP() << "iconv is not installed";
  ToolRunner tools;
  struct Set {
    const char* ours;
    const char* iconvName;
    std::string text; // UTF-8, every character of it in the set
  };
  // Each row needs characters that encode differently. The emoji takes a surrogate pair in UTF-16,
  // and the Shift_JIS row mixes two-byte kanji with a one-byte half-width katakana. iconv exits
  // with an error on a character it cannot convert, so a row must stay within its set.
  const Set sets[] = {
      {"UTF-16LE-BOM", "UTF-16", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80\nline 2\n"},
      {"ISO-8859-1", "ISO-8859-1", "caf\xC3\xA9 \xC3\x9F\xC3\xBF\n"},
      {"windows-1251", "WINDOWS-1251", "\xD0\x96\xD1\x83\xD0\xBA \xE2\x80\x94\n"},
      {"Shift_JIS", "SHIFT_JIS", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xEF\xBD\xB1\n"},
  };
  for (const Set& set : sets) {
    SCOPED_TRACE(set.ours);
    const std::string ours =
        testing::runEverySplit(chain<TConvertCharset>(std::string("UTF-8"), std::string(set.ours),
                                                      TUnconvertible::Report),
                               set.text)
            .text();
    EXPECT_EQ(tools.run(std::string("iconv -f ") + set.iconvName + " -t UTF-8", ours), set.text);
    const std::optional<std::string> theirs =
        tools.run(std::string("iconv -f UTF-8 -t ") + set.iconvName, set.text);
    ASSERT_TRUE(theirs);
    // For the row with a byte order mark the source is given as "BOM" instead of the name used for
    // writing. The result is compared with the plain text, so the mark must not come back as a
    // character.
    const std::string from = std::string(set.ours).ends_with("-BOM") ? "BOM" : set.ours;
    const testing::ChainOutput back = testing::runEverySplit(
        chain<TConvertCharset>(from, std::string("UTF-8"), TUnconvertible::Report), *theirs);
    EXPECT_EQ(back.text(), set.text);
    EXPECT_TRUE(back.errors.empty());
  }
}

// Every byte of the PC code pages both ways, against glibc's tables (which are Microsoft's).
TEST(Interop, IconvAndThePcCodePagesAgreeOnEveryByte) {
  if (!haveTool("iconv"))
    GTEST_SKIP() << "iconv is not installed";
  ToolRunner tools;
  std::string everyByte;
  for (int c = 0; c < 256; ++c)
    everyByte.push_back(static_cast<char>(c));
  for (const std::string set : {"CP437", "CP850", "CP866"}) {
    SCOPED_TRACE(set);
    const std::optional<std::string> theirs = tools.run("iconv -f " + set + " -t UTF-8", everyByte);
    ASSERT_TRUE(theirs);
    const auto read = testing::runEverySplit(
        chain<TConvertCharset>(set, std::string("UTF-8"), TUnconvertible::Report), everyByte);
    EXPECT_EQ(read.text(), *theirs);
    EXPECT_TRUE(read.errors.empty());
    const auto written = testing::runEverySplit(
        chain<TConvertCharset>(std::string("UTF-8"), set, TUnconvertible::Report), *theirs);
    EXPECT_EQ(written.text(), everyByte);
    EXPECT_TRUE(written.errors.empty());
  }
}

} // namespace
} // namespace tessik
