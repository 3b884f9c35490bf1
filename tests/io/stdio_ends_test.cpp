#include "engine/progress_sink.h"
#include "io/stdio_ends.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessik {
namespace {

// A pipe holding `bytes`, its writing end closed: what a shell gives as standard input.
int pipeHolding(const std::string& bytes) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(ends[1]);
  return ends[0];
}

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// More than two chunks of every byte value, NUL included, arrive unchanged and in order.
TEST(StdioEnds, EveryByteStreamsThroughInChunks) {
  std::string input;
  for (int i = 0; input.size() < 2 * TStdinInput::kChunkSize + 100; ++i) {
    input.push_back(static_cast<char>(i % 251));
  }
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const int in = pipeHolding(input);
  TSilentProgressSink sink;
  auto head = std::make_unique<TStdinInput>(std::make_unique<TStdoutOutput>(out[1]), in);
  head->attachProgress(&sink);
  head->run();
  ::close(out[1]);
  ::close(in);
  EXPECT_EQ(readAll(out[0]), input);
  ::close(out[0]);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_EQ(sink.filesProcessed, 1);
}

// Chunks the chain sees, to check their sizes.
class TChunkSizes : public TFilter {
public:
  TChunkSizes() : TFilter(nullptr) {}
  bool write(std::string_view chunk) override {
    sizes.push_back(chunk.size());
    text += chunk;
    return true;
  }
  std::vector<std::size_t> sizes;
  std::string text;
};

// An input larger than one read is still fed as whole chunks, the last one shorter, in order.
TEST(StdioEnds, LargeInputsComeInWholeChunks) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string input;
  for (std::size_t i = 0; i < 3 * TStdinInput::kReadSize + 5; ++i)
    input.push_back(static_cast<char>(i % 241));
  ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
  std::fflush(file);
  ASSERT_EQ(::lseek(::fileno(file), 0, SEEK_SET), 0);
  TSilentProgressSink sink;
  auto sizes = std::make_unique<TChunkSizes>();
  TChunkSizes& seen = *sizes;
  TStdinInput head(std::move(sizes), ::fileno(file));
  head.attachProgress(&sink);
  head.run();
  std::fclose(file);
  EXPECT_EQ(seen.text, input);
  ASSERT_FALSE(seen.sizes.empty());
  for (std::size_t i = 0; i + 1 < seen.sizes.size(); ++i)
    EXPECT_EQ(seen.sizes[i], TStdinInput::kChunkSize) << i;
  EXPECT_EQ(seen.sizes.back(), input.size() % TStdinInput::kChunkSize);
}

// Pieces of every size, some far above the size the output gathers, some across it, reach a
// file whole and in order; nothing is written before the end that is not a whole piece.
TEST(StdioEnds, OutputGathersPiecesAndWritesTheRestAtTheEnd) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int fd = ::fileno(file);
  TStdoutOutput output(fd);
  output.beginFile();
  std::string expected;
  const std::size_t sizes[] = {1, 16384, 3 * TStdoutOutput::kWriteSize + 7, 22133, 0, 99999, 5};
  for (std::size_t size : sizes) {
    std::string piece;
    for (std::size_t i = 0; i < size; ++i)
      piece.push_back(static_cast<char>((expected.size() + i) % 253));
    ASSERT_TRUE(output.write(piece));
    expected += piece;
    EXPECT_EQ(::lseek(fd, 0, SEEK_END) % TStdoutOutput::kWriteSize, 0);
  }
  ASSERT_TRUE(output.endOfFile(false));
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(readAll(fd), expected);
  std::fclose(file);
}

// A full disk behind standard output is reported once, not once per chunk.
TEST(StdioEnds, AFailedWriteIsReportedOnce) {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) {
    GTEST_SKIP() << "no /dev/full";
  }
  const int in = pipeHolding(std::string(3 * TStdinInput::kChunkSize, 'x'));
  TSilentProgressSink sink;
  auto head = std::make_unique<TStdinInput>(std::make_unique<TStdoutOutput>(full), in);
  head->attachProgress(&sink);
  head->run();
  ::close(full);
  ::close(in);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0], "Cannot write standard output: No space left on device");
}

} // namespace
} // namespace tessik
