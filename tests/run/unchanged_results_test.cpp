#include "engine/progress_sink.h"
#include "io/file_input.h"
#include "io/opened_input.h"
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
  // As the file input hands over the file it opened.
  TOpenedInput opened;
  if (fileInfo(path, opened.info))
    filter.setInputFile(opened);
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

// Only the file that was read is compared: a file of the output's name that is another (a merge
// into one of the inputs' names, a file that took the input's place) is replaced as it comes.
TEST(LeaveUnchanged, OnlyTheFileThatWasReadIsLeftAsItWas) {
  testing::TempFolder folder;
  const std::string path = folder.write("file.txt", "same\n");
  const std::string other = folder.write("other.txt", "same\n");
  TQuietSink sink;
  TLeaveUnchanged filter(testing::fileOutput());
  filter.attachProgress(&sink);
  filter.beginRun();
  // The input end read `read`; the result, the same text, goes to `path`.
  for (const std::string& read : {other, path}) {
    SCOPED_TRACE(read);
    filter.setInputName(path);
    TOpenedInput opened;
    ASSERT_TRUE(fileInfo(read, opened.info));
    filter.setInputFile(opened);
    filter.beginFile();
    const ino_t before = inode(path);
    filter.openOutput(path);
    EXPECT_TRUE(filter.write("same\n"));
    EXPECT_TRUE(filter.endOfFile(false));
    EXPECT_EQ(filter.leftUnchanged(), read == path);
    EXPECT_EQ(inode(path) == before, read == path);
  }
  filter.endRun();
}

// Passes the text on with the byte at `at` made '#', or (`cut`) only the bytes before `at`.
class TEditAt : public TFilter {
public:
  TEditAt(std::unique_ptr<TFilter> next, std::uint64_t at, bool cut)
      : TFilter(std::move(next)), at_(at), cut_(cut) {}
  void beginFile() override {
    offset_ = 0;
    TFilter::beginFile();
  }
  bool write(std::string_view chunk) override {
    std::string out(chunk);
    if (at_ >= offset_ && at_ - offset_ < chunk.size()) {
      if (cut_)
        out.resize(at_ - offset_);
      else
        out[at_ - offset_] = '#';
    } else if (cut_ && at_ < offset_) {
      out.clear();
    }
    offset_ += chunk.size();
    return writeNext(out);
  }

private:
  std::uint64_t at_, offset_ = 0;
  bool cut_;
};

// Through the file input, as runs have it: a file it read whole before the chain (to detect its
// text format) is compared with what it read; a longer one also with what is read again.
TEST(LeaveUnchanged, FilesReadWholeOrInPartBeforeTheChainAreComparedAlike) {
  testing::TempFolder folder;
  std::string large;
  for (int i = 0; large.size() < 200000; ++i)
    large += "line " + std::to_string(i) + "\n";
  const std::string small = large.substr(0, 3000);
  struct Case {
    const char* name;
    const std::string& original;
    std::uint64_t at; // beyond the end: nothing changes
    bool cut;
  };
  const Case cases[] = {
      {"small, the same", small, ~0ull, false},
      {"small, changed", small, 10, false},
      {"small, shorter", small, 2999, true},
      {"large, the same", large, ~0ull, false},
      {"large, changed within the start read", large, 100, false},
      {"large, changed past it", large, 150000, false},
      {"large, shorter past it", large, 150000, true},
  };
  for (const TTextMode mode : {TTextMode::Detect, TTextMode::Windows}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == TTextMode::Detect ? ", detect" : ", windows"));
      const std::string path = folder.write("file.txt", c.original);
      const ino_t before = inode(path);
      std::string expected = c.original;
      if (c.at < expected.size()) {
        if (c.cut)
          expected.resize(c.at);
        else
          expected[c.at] = '#';
      }
      TQuietSink sink;
      TFileInput input(std::make_unique<TEditAt>(
                           std::make_unique<TLeaveUnchanged>(testing::fileOutput()), c.at, c.cut),
                       {path}, TFileInputOptions{});
      input.setTextMode(mode);
      input.attachProgress(&sink);
      input.run();
      EXPECT_TRUE(sink.errors.empty());
      EXPECT_EQ(testing::readFile(path), expected);
      EXPECT_EQ(inode(path) == before, expected == c.original);
      EXPECT_EQ(sink.filesProcessed, 1);
    }
  }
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
