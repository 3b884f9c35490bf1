/*
 * Checks the filters that add text at the start or end of a file, on every line, or as line
 * numbers. Each small function wraps one filter in a builder, so a single table can hold rows for
 * different filters and run them all cut at every offset. The later tests cover state that must
 * start afresh for each input, and the end text when an input is interrupted or the output fails.
 */
#include "filters/text_insertion.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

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
