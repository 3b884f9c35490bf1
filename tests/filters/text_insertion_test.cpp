#include "filters/text_insertion.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::ChainBuilder;
using testing::ChainOutput;
using testing::runEverySplit;
using testing::TRecordingOutput;

// Each row carries its own chain, because the filter and its settings differ from row to row.
struct InsertionCase {
  const char* name;
  ChainBuilder chain;
  std::string input;
  std::string expected;
};

ChainBuilder atStart(std::string text) {
  return [text](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TAddAtStartOfFile>(std::move(tail), text);
  };
}

ChainBuilder atEnd(std::string text) {
  return [text](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TAddAtEndOfFile>(std::move(tail), text);
  };
}

ChainBuilder perLine(std::string text, bool atLineStart) {
  return [text, atLineStart](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TAddTextStartOrEndLine>(std::move(tail), text, atLineStart);
  };
}

ChainBuilder numbers(int first, int increment) {
  return [first, increment](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TAddLineNumbers>(std::move(tail), first, increment);
  };
}

TEST(TextInsertion, Table) {
  // The harness reads its inputs from "/data/input.txt".
  const InsertionCase cases[] = {
      // Start and end of the input
      {"start", atStart("From @INPUTFILENAME:\r\n"), "x", "From input.txt:\r\nx"},
      {"start of an empty input", atStart(">"), "", ">"},
      {"start keeps a lone at sign", atStart("a@ @@ @1"), "x", "a@ @ @1x"},
      {"end", atEnd("\r\n-- @inputfilename"), "x", "x\r\n-- input.txt"},
      {"end of an empty input", atEnd("END"), "", "END"},
      {"unknown variable", atEnd("[@FOO]"), "x", "x[]"},
      // Every line
      {"end of lines", perLine(";", false), "a\r\nb", "a;\r\nb;"},
      {"end of lines, no extra line", perLine(";", false), "a\r\n", "a;\r\n"},
      {"start of lines", perLine("> ", true), "a\n\rb\r", "> a\n> \r> b\r"},
      {"per-line text is not expanded", perLine("@INPUTFILENAME", true), "a", "@INPUTFILENAMEa"},
      {"no lines at all", perLine(";", true), "", ""},
      // Line numbers
      {"numbers", numbers(100, 10), "a\nb\n\nc", "00100 a\n00110 b\n00120 \n00130 c"},
      {"numbers past five digits", numbers(99999, 1), "a\nb", "99999 a\n100000 b"},
      {"negative numbers", numbers(-1, 1), "a\nb", "-00001 a\n00000 b"},
      {"numbers over CR LF", numbers(1, 1), "a\r\nb\r\n", "00001 a\r\n00002 b\r\n"},
  };
  for (const InsertionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(c.chain, c.input).text(), c.expected);
  }
}

ChainBuilder finalLineEnd(std::string withoutAny = "\n") {
  return [withoutAny](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TAddFinalLineEnd>(std::move(tail), withoutAny);
  };
}

TEST(FinalLineEnd, Table) {
  const InsertionCase cases[] = {
      {"LF text", finalLineEnd(), "a\nb", "a\nb\n"},
      {"CR LF text", finalLineEnd(), "a\r\nb", "a\r\nb\r\n"},
      {"lone CR text", finalLineEnd(), "a\rb", "a\rb\r"},
      {"the first line end is followed", finalLineEnd(), "a\r\nb\nc", "a\r\nb\nc\r\n"},
      {"a CR before a CR is a lone one", finalLineEnd(), "a\r\r\nb", "a\r\r\nb\r"},
      {"no line end: LF", finalLineEnd(), "abc", "abc\n"},
      {"no line end: the one given", finalLineEnd("\r\n"), "abc", "abc\r\n"},
      {"ends in LF already", finalLineEnd(), "a\r\nb\n", "a\r\nb\n"},
      {"ends in CR already", finalLineEnd(), "a\r", "a\r"},
      {"a lone line end stays", finalLineEnd(), "\n", "\n"},
      {"blanks are a last line", finalLineEnd(), "a\n  ", "a\n  \n"},
      {"empty stays empty", finalLineEnd(), "", ""},
  };
  for (const InsertionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(c.chain, c.input).text(), c.expected);
  }
}

// A whole-text reference on random line ends and letters: the line end added is the text's
// first, and a second pass adds nothing.
TEST(FinalLineEnd, AgreesWithAWholeTextReferenceAndAddsNothingTheSecondTime) {
  std::mt19937 random(44);
  const auto reference = [](const std::string& text) {
    if (text.empty() || text.back() == '\n' || text.back() == '\r')
      return text;
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string::npos)
      return text + "\n";
    if (text[at] == '\n')
      return text + "\n";
    return text + (at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r");
  };
  for (int i = 0; i < 200; ++i) {
    std::string text;
    const std::size_t length = random() % 12;
    for (std::size_t j = 0; j < length; ++j)
      text += "ab\r\n "[random() % 5];
    SCOPED_TRACE(::testing::PrintToString(text));
    const std::string once = runEverySplit(finalLineEnd(), text).text();
    EXPECT_EQ(once, reference(text));
    EXPECT_EQ(testing::runWhole(finalLineEnd(), once).text(), once);
  }
}

TEST(FinalLineEnd, EachInputStartsAfreshAndAnInterruptedOneGetsNothing) {
  EXPECT_EQ(testing::runInputs(finalLineEnd(), {"a\r\nb", "c", "", "d\re"}).outputs,
            (std::vector<std::string>{"a\r\nb\r\n", "c\n", "", "d\re\r"}));
  ChainOutput result;
  TAddFinalLineEnd filter(std::make_unique<TRecordingOutput>(result));
  filter.beginFile();
  filter.write("ab");
  filter.endOfFile(true);
  EXPECT_EQ(result.text(), "ab");
}

// Only the last part of the path goes into the text, and it comes from the input being read, not
// from the time the chain was built.
TEST(TextInsertion, FileNameIsTheCurrentInputs) {
  EXPECT_EQ(testing::runChunks(atStart("From @INPUTFILENAME:\r\n"), {"x"}, "/t/a.txt").text(),
            "From a.txt:\r\nx");
}

// The second input is empty or short on purpose: it must still get its start or end text, and its
// numbering begins again at 100 instead of going on from 110.
TEST(TextInsertion, EveryInputGetsItsTextsAndNumbersAgain) {
  EXPECT_EQ(testing::runInputs(atStart("<"), {"a", ""}).outputs,
            (std::vector<std::string>{"<a", "<"}));
  EXPECT_EQ(testing::runInputs(atEnd(">"), {"a", ""}).outputs,
            (std::vector<std::string>{"a>", ">"}));
  EXPECT_EQ(testing::runInputs(numbers(100, 10), {"a\nb", "c"}).outputs,
            (std::vector<std::string>{"00100 a\n00110 b", "00100 c"}));
}

TEST(TextInsertion, EndTextIsAddedToAnInterruptedInput) {
  // The recording output writes into these two objects, so they are declared before the filter and
  // outlive it.
  ChainOutput result;
  std::vector<std::string> calls;
  TAddAtEndOfFile filter(std::make_unique<TRecordingOutput>(result, &calls), "END");
  filter.beginFile();
  filter.write("ab");
  // The argument marks the input as interrupted. The end text is added all the same, and the mark
  // is passed on unchanged, recorded as 1.
  EXPECT_TRUE(filter.endOfFile(true));
  EXPECT_EQ(result.text(), "abEND");
  EXPECT_EQ(calls.back(), "endOfFile:1");
}

TEST(TextInsertion, FailedEndTextIsReportedAndTheOutputStillClosed) {
  ChainOutput result;
  std::vector<std::string> calls;
  auto tail = std::make_unique<TRecordingOutput>(result, &calls);
  // The two bytes of "ab" use up the limit, so the end text is the first write to fail. The filter
  // must report that and still pass the end on to the tail.
  tail->failWritesAfter = 2;
  TAddAtEndOfFile filter(std::move(tail), "END");
  filter.beginFile();
  filter.write("ab");
  EXPECT_FALSE(filter.endOfFile(false));
  EXPECT_EQ(calls.back(), "endOfFile:0");
}

} // namespace
} // namespace tessik
