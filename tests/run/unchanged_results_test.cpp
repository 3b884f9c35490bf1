#include "engine/progress_sink.h"
#include "run/unchanged_results.h"
#include "support/chain_harness.h"
#include "support/file_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessik {
namespace {

struct TQuietSink : TProgressSink {
  void askQuestion() override { answer = kAnswerYes; }
  void addError(std::string_view text) override { errors.emplace_back(text); }
  std::vector<std::string> errors;
};

ino_t inode(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

// Feeds `chunks` as the conversion of the file at `path`, to an output of that name in place
// (or of `outputName`).
bool feed(const std::string& path, const std::vector<std::string_view>& chunks, TQuietSink& sink,
          const std::string& outputName = {}) {
  TLeaveUnchanged filter(testing::fileOutput());
  filter.attachProgress(&sink);
  filter.beginRun();
  filter.setInputName(path);
  filter.beginFile();
  filter.openOutput(outputName.empty() ? path : outputName);
  bool written = true;
  for (std::string_view chunk : chunks)
    written = filter.write(chunk) && written;
  const bool ended = filter.endOfFile(false);
  filter.endRun();
  return written && ended;
}

// A result is put in place exactly when it differs from its original, whatever its chunks.
TEST(LeaveUnchanged, OnlyAResultThatDiffersReplacesItsFile) {
  testing::TempFolder folder;
  const std::string path = folder / "file.txt";
  struct Case {
    const char* name;
    std::string original;
    std::string result;
  };
  const Case cases[] = {
      {"the same", "one\ntwo\n", "one\ntwo\n"},
      {"both empty", "", ""},
      {"differs at the start", "one\n", "One\n"},
      {"differs at the end", "one\ntwo", "one\ntwo\n"},
      {"shorter", "one\ntwo\n", "one\n"},
      {"empty now", "one", ""},
      {"from empty", "", "one"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string_view>& chunks : testing::everySplit(c.result, 64, 2)) {
      SCOPED_TRACE(std::string(c.name) + ", chunks " + std::to_string(chunks.size()));
      testing::writeFile(path, c.original);
      const ino_t before = inode(path);
      TQuietSink sink;
      EXPECT_TRUE(feed(path, chunks, sink));
      EXPECT_TRUE(sink.errors.empty());
      EXPECT_EQ(testing::readFile(path), c.result);
      EXPECT_EQ(inode(path) == before, c.original == c.result);
      EXPECT_TRUE(testing::tempFilesIn(folder.path()).empty());
    }
  }
}

// A result under another name (a split's piece) is written even when it holds the same text.
TEST(LeaveUnchanged, AResultUnderAnotherNameIsWrittenAsItComes) {
  testing::TempFolder folder;
  const std::string path = folder.write("file.txt", "same\n");
  TQuietSink sink;
  EXPECT_TRUE(feed(path, {"same\n"}, sink, path + ".001"));
  EXPECT_EQ(testing::readFile(path + ".001"), "same\n");
}

// Past the first piece of the original compared, the bytes already matched are read again.
TEST(LeaveUnchanged, ALateDifferenceInALargeFileKeepsEverythingBeforeIt) {
  testing::TempFolder folder;
  std::string original;
  for (int i = 0; original.size() < 3 * TLeaveUnchanged::kReadSize; ++i)
    original += "line " + std::to_string(i) + "\n";
  std::string result = original;
  result[2 * TLeaveUnchanged::kReadSize + 5] = '#';
  const std::string path = folder.write("large.txt", original);
  TQuietSink sink;
  testing::runFiles(sink, std::make_unique<TLeaveUnchanged>(testing::fileOutput()), {path});
  EXPECT_EQ(testing::readFile(path), original);
  EXPECT_TRUE(sink.errors.empty());

  for (const std::size_t cut : {std::size_t{1}, std::size_t{16384}, std::size_t{100000}}) {
    SCOPED_TRACE(cut);
    testing::writeFile(path, original);
    std::vector<std::string_view> chunks;
    for (std::size_t at = 0; at < result.size(); at += cut)
      chunks.push_back(std::string_view(result).substr(at, cut));
    EXPECT_TRUE(feed(path, chunks, sink));
    EXPECT_EQ(testing::readFile(path), result);
  }
}

} // namespace
} // namespace tessik
