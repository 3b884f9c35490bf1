#include "engine/bounded_lines.h"
#include "io/file_pieces.h"
#include "support/chain_harness.h"
#include "support/text_input.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tessik {
namespace {

using testing::TTextInput;

// A conversion of each line apart that also reports: upper case, each line end named, and lines
// over 12 bytes passed through with a message that names their line.
class TShoutLines : public TBoundedLines {
public:
  explicit TShoutLines(std::unique_ptr<TFilter> next) : TBoundedLines(std::move(next), 12) {}

protected:
  void processLine(std::string& output, std::string_view line,
                   std::string_view terminator) override {
    for (char c : line)
      output += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    output += terminator == "\r\n" ? "<CRLF>"
              : terminator == "\n" ? "<LF>"
              : terminator == "\r" ? "<CR>"
                                   : "";
    output += terminator;
  }
};

struct TRun {
  std::string text;
  std::vector<std::string> errors;
  bool split = false;
};

// The input through one chain, as a file input feeds it.
TRun oneChain(const std::string& input) {
  testing::ChainOutput output;
  TShoutLines chain(std::make_unique<testing::TRecordingOutput>(output));
  TSilentProgressSink sink;
  chain.attachProgress(&sink);
  chain.beginRun();
  chain.setInputName("/data/input.txt");
  chain.beginFile();
  chain.openOutput("/data/input.txt");
  chain.write(input);
  chain.endOfFile(false);
  chain.endRun();
  return {output.text(), sink.errors};
}

// The input offered whole to pieces of `pieceSize` converted by `helpers` chains.
TRun inPieces(const std::string& input, std::uint64_t pieceSize, int helpers) {
  testing::ChainOutput output;
  std::vector<std::unique_ptr<TFilter>> chains;
  for (int i = 0; i < helpers; ++i)
    chains.push_back(std::make_unique<TShoutLines>(nullptr));
  TFilePieces pieces(std::make_unique<TShoutLines>(std::make_unique<TConvertedJoin>(
                         std::make_unique<testing::TRecordingOutput>(output))),
                     std::move(chains), pieceSize);
  TSilentProgressSink sink;
  pieces.attachProgress(&sink);
  pieces.beginRun();
  pieces.setInputName("/data/input.txt");
  pieces.beginFile();
  pieces.openOutput("/data/input.txt");
  const TTextInput whole(input);
  TRun run;
  run.split = pieces.takeWholeInput(whole);
  if (!run.split)
    pieces.write(input);
  EXPECT_TRUE(pieces.endOfFile(false));
  pieces.endRun();
  run.text = output.text();
  run.errors = sink.errors;
  return run;
}

TEST(FilePieces, PiecesCutAtEveryKindOfLineEndGiveTheBytesAndMessagesOfOneChain) {
  std::mt19937 random(5);
  const std::string_view ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\r\n"};
  for (int round = 0; round < 12; ++round) {
    // The first line ends in an LF, or the file stays in one piece.
    std::string input = round % 2 ? "a first line that is long\n" : "\n";
    const int lines = 20 + static_cast<int>(random() % 60);
    for (int i = 0; i < lines; ++i) {
      input += std::string(random() % 20, static_cast<char>('a' + random() % 26));
      if (i + 1 < lines || random() % 2)
        input += ends[random() % std::size(ends)];
    }
    const TRun expected = oneChain(input);
    for (std::uint64_t pieceSize : {1, 2, 3, 7, 16, 50}) {
      SCOPED_TRACE(::testing::PrintToString(input) + " in pieces of " + std::to_string(pieceSize));
      for (int helpers : {1, 3}) {
        const TRun run = inPieces(input, pieceSize, helpers);
        ASSERT_TRUE(run.split);
        ASSERT_EQ(run.text, expected.text);
        ASSERT_EQ(run.errors, expected.errors);
      }
    }
  }
}

TEST(FilePieces, ACRLFPairAcrossAPiecesEdgeStaysInOnePiece) {
  // The pieces' nominal edges fall between the CR and the LF of each pair.
  std::string input;
  for (int i = 0; i < 8; ++i)
    input += "abcdefg\r\n";
  const TTextInput whole(input);
  EXPECT_EQ(TFilePieces::boundaryFrom(whole, 8), 9u);
  EXPECT_EQ(TFilePieces::boundaryFrom(whole, 9), 9u);
  EXPECT_EQ(TFilePieces::boundaryFrom(whole, 10), 18u);
  EXPECT_EQ(inPieces(input, 8, 2).text, oneChain(input).text);
}

TEST(FilePieces, NoPieceBeginsWithWhatReadsAsAByteOrderMark) {
  const TTextInput whole("ab\n\xEF\xBB\xBFtext\nrest\r\xEF\xBB\xBF\rend");
  EXPECT_EQ(TFilePieces::boundaryFrom(whole, 2), 11u);
  EXPECT_EQ(TFilePieces::boundaryFrom(whole, 13), 20u);
  EXPECT_EQ(TFilePieces::boundaryFrom(whole, 22), whole.size());
}

TEST(FilePieces, ASmallFileOrOneWhoseFirstLineEndsInACRGoesThroughTheChainItself) {
  for (const std::string input : {"short\ninput\n", "first\r\nsecond\nthird\nfourth\n",
                                  "a lone CR\rthen\nmore\nlines\nof\ntext\n"}) {
    const TRun run = inPieces(input, 4, 2);
    EXPECT_EQ(run.split, input.starts_with("first")) << input;
    EXPECT_EQ(run.text, oneChain(input).text);
  }
}

} // namespace
} // namespace tessik
