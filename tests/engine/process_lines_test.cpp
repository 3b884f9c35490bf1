#include "engine/process_lines.h"
#include "support/chain_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::runEverySplit;
using testing::runInputs;

// Writes every line as <number:text|terminator>, so a test sees how the text was cut.
class TShowLines : public TProcessLines {
public:
  using TProcessLines::TProcessLines;

protected:
  void processLine(std::string& output, std::string_view terminator) override {
    output += '<';
    output += std::to_string(lineNumber);
    output += ':';
    output += lineText;
    output += '|';
    for (char c : terminator)
      output += c == '\r' ? "CR" : "LF";
    output += '>';
  }
};

testing::ChainBuilder showLines() {
  return
      [](std::unique_ptr<TFilter> tail) { return std::make_unique<TShowLines>(std::move(tail)); };
}

TEST(ProcessLines, CutsLinesWhateverTheLineEndsAndChunks) {
  struct Case {
    const char* name;
    std::string input;
    std::string lines;
  };
  const Case cases[] = {
      {"empty input calls nothing", "", ""},
      {"LF", "a\nb\n", "<1:a|LF><2:b|LF>"},
      {"CR LF", "a\r\nb\r\n", "<1:a|CRLF><2:b|CRLF>"},
      {"lone CR", "a\rb\r", "<1:a|CR><2:b|CR>"},
      {"CR CR then text", "a\r\rb\n", "<1:a|CR><2:|CR><3:b|LF>"},
      {"LF CR is two line ends", "a\n\rb", "<1:a|LF><2:|CR><3:b|>"},
      {"last line without end", "a\nlast", "<1:a|LF><2:last|>"},
      {"ends in a lone CR", "a\r", "<1:a|CR>"},
      {"only a CR", "\r", "<1:|CR>"},
      {"blank lines", "\n\n\r\n", "<1:|LF><2:|LF><3:|CRLF>"},
      {"mixed", "x\r\ny\nz\rw", "<1:x|CRLF><2:y|LF><3:z|CR><4:w|>"},
      {"NUL and high bytes are text", "\0\xff\n"s, "<1:\0\xff|LF>"s},
      {"long line", std::string(100, 'q') + "\r\n", "<1:" + std::string(100, 'q') + "|CRLF>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(showLines(), c.input).text(), c.lines);
  }
}

TEST(ProcessLines, CrLfSplitBetweenChunksIsOnePair) {
  // 'a\r' then '\nb': the pair is completed in the second chunk, 'b' is flushed at the end.
  testing::ChainOutput result;
  std::vector<std::string> calls;
  auto head =
      std::make_unique<TShowLines>(std::make_unique<testing::TRecordingOutput>(result, &calls));
  head->beginFile();
  head->write("a\r");
  EXPECT_EQ(result.text(), "");
  head->write("\nb");
  EXPECT_EQ(result.text(), "<1:a|CRLF>");
  head->endOfFile(false);
  EXPECT_EQ(result.text(), "<1:a|CRLF><2:b|>");
}

TEST(ProcessLines, EachInputStartsAtLineOneWithoutPendingCr) {
  // The first input ends in a lone CR; the second must not see it as the start of a CR LF pair.
  const auto result = runInputs(showLines(), {"a\nb\r", "\nc"});
  ASSERT_EQ(result.outputs.size(), 2u);
  EXPECT_EQ(result.outputs[0], "<1:a|LF><2:b|CR>");
  EXPECT_EQ(result.outputs[1], "<1:|LF><2:c|>");
}

TEST(ProcessLines, PassesLinesThroughUnchangedByDefault) {
  const auto passThrough = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TProcessLines>(std::move(tail));
  };
  const std::string text = "one\r\ntwo\rthree\n\r\nfour";
  EXPECT_EQ(runEverySplit(passThrough, text).text(), text);
}

TEST(ProcessLines, FailedFlushStillEndsTheInput) {
  // The output end must see endOfFile to close and clean up, and the failure must not be hidden.
  testing::ChainOutput result;
  std::vector<std::string> calls;
  auto tail = std::make_unique<testing::TRecordingOutput>(result, &calls);
  tail->failWritesAfter = 0;
  auto head = std::make_unique<TProcessLines>(std::move(tail));
  head->beginFile();
  EXPECT_TRUE(head->write("unterminated")); // the line is held: an empty write succeeds
  EXPECT_FALSE(head->endOfFile(false));
  EXPECT_EQ(calls, (std::vector<std::string>{"beginFile", "write:0", "write:12", "endOfFile:0"}));
}

TEST(ProcessLines, EmptyInputForwardsEndOfFile) {
  testing::ChainOutput result;
  std::vector<std::string> calls;
  auto head =
      std::make_unique<TProcessLines>(std::make_unique<testing::TRecordingOutput>(result, &calls));
  head->beginFile();
  EXPECT_TRUE(head->write({}));
  EXPECT_TRUE(head->endOfFile(true));
  EXPECT_EQ(calls, (std::vector<std::string>{"beginFile", "write:0", "endOfFile:1"}));
}

// A filter that depends on where the chunks are cut, to show that the harness notices.
class TChunkSensitive : public TFilter {
public:
  using TFilter::TFilter;
  bool write(std::string_view chunk) override {
    std::string marked(chunk);
    if (!marked.empty())
      marked[0] = '#';
    return writeNext(marked);
  }
};

TEST(ChainHarness, NoticesAFilterThatDependsOnChunkBoundaries) {
  const auto sensitive = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TChunkSensitive>(std::move(tail));
  };
  EXPECT_NONFATAL_FAILURE(runEverySplit(sensitive, "abc"), "output differs");
}

} // namespace
} // namespace tessik
