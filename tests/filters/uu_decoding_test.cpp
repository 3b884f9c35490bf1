#include "filters/uu_decoding.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::runEverySplit;

// True selects UU and false XX; one class handles both, and the flag also sets the tag and wording
// of its messages.
testing::ChainBuilder uuDecode(bool uu) {
  return [uu](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TUUDecode>(std::move(tail), uu);
  };
}

using Errors = std::vector<std::string>;

TEST(UUDecode, Table) {
  struct Case {
    const char* name;
    bool uu;
    std::string input;
    std::string expected;
    Errors errors;
  };
  const Case cases[] = {
      // Blocks and the text around them
      {"text around a block is dropped",
       true,
       "Hello,\r\nsee below.\r\nbegin 644 a.txt\r\n$86)C9```\r\n`\r\nend\r\nBye\r\n",
       "abcd",
       {}},
      {"two blocks decode one after the other",
       true,
       "begin 644 a\n#86)C\n`\nend\ntext\nbegin 644 b\n!9```\nend\n",
       "abcd",
       {}},
      {"XX block", false, "begin 644 a\n2MK7XN+++\n+\nend\n", "abcd", {}},
      {"mixed line ends", true, "begin 644 a\r$86)C9```\r\n`\rend\r", "abcd", {}},
      {"end line without a line break closes the block",
       true,
       "begin 644 a\n$86)C9```\nend",
       "abcd",
       {}},
      {"value-0 line without a line break closes the block",
       true,
       "begin 644 a\n$86)C9```\n`",
       "abcd",
       {}},
      {"lines after a value-0 line are outside the block",
       true,
       "begin 644 a\n$86)C9```\n`\n$86)C9```\nend\n",
       "abcd",
       {}},

      // Data lines
      {"trailing checksum character is ignored", true, "begin 644 a\n$86)C9```X\n`\n", "abcd", {}},
      {"truncated last group decodes with zeros", true, "begin 644 a\n$86)C9\n`\n", "abcd", {}},
      {"length above 45 is taken as it stands",
       true,
       "begin 644 a\nP" + std::string(64, '`') + "\n`\n",
       std::string(48, '\0'),
       {}},
      {"line shorter than its length",
       true,
       "begin 644 a\nM86%A`\n`\n",
       "aaa" + std::string(42, '\0'),
       {"UUDecode: Line 2 - Line length inconsistent - actual length 6, expected length 45"}},
      {"XX line shorter than its length",
       false,
       "begin 644 a\nhMK3V\n+\n",
       "aaa" + std::string(42, '\0'),
       {"XXDecode: Line 2 - Line length inconsistent - actual length 5, expected length 45"}},
      {"illegal character uses its low six bits",
       true,
       "begin 644 a\n#86~C\n`\n",
       "ao\xA3",
       {"UUDecode: Line 2 - Illegal character '~'"}},
      {"a space is a zero-length line", true, "begin 644 a\n!80  \n \n!80``\nend\n", "a", {}},
      {"a blank line before more data is still reported",
       true,
       "begin 644 a\n!80\n\n\n!80\n \nend\n",
       "aa",
       {"UUDecode: Line 3 - Warning - Illegal blank line",
        "UUDecode: Line 4 - Warning - Illegal blank line"}},
      {"XX blank line",
       false,
       "begin 644 a\n\n+\n",
       "",
       {"XXDecode: Line 2 - Warning - Illegal blank line"}},
      {"blank line inside a block",
       true,
       "begin 644 a\n\n$86)C9```\nend\n",
       "abcd",
       {"UUDecode: Line 2 - Warning - Illegal blank line"}},
      {"end with a trailing space is not an end line",
       true,
       "begin 644 a\n$86)C9```\nend \n`\n",
       "abcd",
       {"UUDecode: Line 3 - Incorrect line start character 'e'"}},
      {"XX messages carry the XX tag",
       false,
       "x\nbegin 644 a\n1MK7~\n+\n",
       "ab~",
       {"XXDecode: Line 3 - Illegal character '~'"}},

      // Headers
      {"header without a mode stays incomplete",
       true,
       "begin\n$86)C9```\n`\nend\n",
       "",
       {"UUDecode: Line 1 - Incomplete UUEncode header",
        "UUDecode: UUEncode Header not found in input.txt"}},
      {"header without a name opens the block under a default name",
       true,
       "begin 644\n$86)C9```\nend\n",
       "abcd",
       {"UUDecode: Line 1 - UUEncode header has no filename, using UU_file.txt"}},
      {"header keyword in any case", true, "BeGiN 0777 x\n!80``\nend\n", "a", {}},

      // End of input
      {"no header at all",
       true,
       "just text\r\n",
       "",
       {"UUDecode: UUEncode Header not found in input.txt"}},
      {"empty input", false, "", "", {"XXDecode: XXEncode Header not found in input.txt"}},
      {"block left open",
       true,
       "begin 644 a\n$86)C9```\n",
       "abcd",
       {"UUDecode: Incomplete data in input.txt"}},
      {"line numbers count lines outside blocks",
       true,
       "one\ntwo\r\nthree\rbegin 644 a\n!~```\n`\n",
       "\xF8",
       {"UUDecode: Line 5 - Illegal character '~'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runEverySplit(uuDecode(c.uu), c.input);
    EXPECT_EQ(result.text(), c.expected);
    EXPECT_EQ(result.errors, c.errors);
  }
}

// The first uuencode wrote spaces for zeros, and mail strips the spaces at the ends of lines.
// Expected: Python's binascii.a2b_uu, which reads both, on the same lines.
TEST(UUDecode, SpacesForZerosAndStrippedLines) {
  struct Case {
    const char* name;
    std::string lines;
    std::string expected;
  };
  const Case cases[] = {
      {"space and backquote alike", "$ $-A=\n`\n", "\0Cat"s},
      {"lines as written", "&0V%T    \n,2&DA            \n \n", "Cat\0\0\0Hi!\0\0\0\0\0\0\0\0\0"s},
      {"their trailing spaces stripped", "&0V%T\n,2&DA\n\n", "Cat\0\0\0Hi!\0\0\0\0\0\0\0\0\0"s},
      {"a line of zeros stripped to its length", "&\n\n", std::string(6, '\0')},
      {"a full line with spaces inside",
       "M  $\" P0%!@<(\"0H+# T.#Q 1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL\n\n",
       std::string(
           "\0\1\2\3\4\5\6\7\10\t\n\13\14\r\16\17\20\21\22\23\24\25\26\27\30\31\32\33\34\35\36"
           "\37 !\"#$%&'()*+,",
           45)},
      {"CR LF lines stripped", "&0V%T\r\n\r\n", "Cat\0\0\0"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* end : {"end\n", ""}) {
      const auto result = runEverySplit(uuDecode(true), "begin 644 x\n" + c.lines + end);
      EXPECT_EQ(result.text(), c.expected);
      EXPECT_EQ(result.errors, Errors{});
    }
  }
}

TEST(UUDecode, HeaderNames) {
  struct Case {
    const char* line;
    const char* name;
  };
  // Blanks before the name are skipped, but those inside it or at its end are kept. The mode need
  // not be a clean number: the x of "644x" is dropped with it. In the last row the name starts two
  // characters after "begin", with no blank needed.
  const Case cases[] = {
      {"begin 644 report.doc", "report.doc"},
      {"BEGIN 0777   my file.txt", "my file.txt"},
      {"begin 644x name", "name"},
      {"begin\t644\tname with tab\t", "name with tab\t"},
      {"beginning of it", "ng of it"}, // any word that starts with "begin"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // There is no next filter, so only a header line is written: it decodes to no bytes, whereas a
    // data line would have nowhere to go.
    TUUDecode decoder(nullptr, true);
    decoder.beginFile();
    // The line break is needed because the name runs to the end of the line.
    decoder.write(std::string(c.line) + "\n");
    EXPECT_EQ(decoder.fileName(), c.name);
  }
}

// The first input leaves its block open. Were that state kept, the data line opening the second
// input would decode to another "a"; instead it is text before a header, and each input reports
// its own error.
TEST(UUDecode, EachInputStartsLookingForAHeader) {
  const auto result = testing::runInputs(uuDecode(true), {"begin 644 a\n!80``\n", "!80``\nend\n"});
  EXPECT_EQ(result.outputs, (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(result.errors, (Errors{"UUDecode: Incomplete data in input.txt",
                                   "UUDecode: UUEncode Header not found in input.txt"}));
}

} // namespace
} // namespace tessik
