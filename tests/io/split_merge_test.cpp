#include "engine/progress_sink.h"
#include "io/split_merge.h"
#include "support/chain_harness.h"
#include "support/file_run.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {
namespace {

using testing::ChainOutput;
using testing::readFile;
using testing::tempFilesIn;
using testing::TempFolder;
using testing::TRecordingOutput;

// The digit at offset i is i % 10, so text that is lost or shifted shows as a mismatch unless the
// shift is a multiple of ten.
std::string numbered(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i)
    text += static_cast<char>('0' + i % 10);
  return text;
}

using testing::runFiles;

std::unique_ptr<TFilter> output(bool testMode = false, bool changeExtension = false) {
  TFileOutputOptions options;
  options.testMode = testMode;
  options.changeExtension = changeExtension;
  options.newExtension = "htm";
  return testing::fileOutput(options);
}

TEST(SplitFiles, PiecesInEveryChunking) {
  const testing::ChainBuilder split = [](auto tail) {
    return std::make_unique<TSplitFiles>(std::move(tail), 7);
  };
  const std::string text = numbered(30);
  const ChainOutput result = testing::runEverySplit(split, text);
  // 30 bytes at 7 a piece make four full pieces and two bytes over.
  EXPECT_EQ(result.outputs,
            (std::vector<std::string>{"0123456", "7890123", "4567890", "1234567", "89"}));
  // An exact multiple ends in an empty piece: the second piece is full after 14 bytes, and a third
  // is begun although no byte follows.
  EXPECT_EQ(testing::runWhole(split, numbered(14)).outputs,
            (std::vector<std::string>{"0123456", "7890123", ""}));

  std::vector<std::string> calls;
  ChainOutput recorded;
  auto head =
      std::make_unique<TSplitFiles>(std::make_unique<TRecordingOutput>(recorded, &calls), 2);
  // The calls are made by hand in the order a run would make them. The three bytes cross the limit
  // of 2 once, so a single write comes out as two, with the first piece ended and the next one
  // begun and opened between them. The input name is not set again for the second piece.
  head->setInputName("/d/a");
  head->beginFile();
  head->openOutput("/d/a");
  head->write("abc");
  head->endOfFile(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"setInputName:/d/a", "beginFile", "openOutput:/d/a",
                                             "write:2", "endOfFile:0", "beginFile",
                                             "openOutput:/d/a.001", "write:1", "endOfFile:0"}));
}

TEST(SplitFiles, IntoFiles) {
  struct Case {
    const char* name;
    std::size_t size;
    bool testMode;
    bool changeExtension;
    std::vector<std::pair<std::string, std::size_t>> pieces; // name, size
  };
  const Case cases[] = {
      {"2500 at 1000",
       2500,
       false,
       false,
       {{"a.txt", 1000}, {"a.txt.001", 1000}, {"a.txt.002", 500}}},
      {"exact multiple",
       2000,
       false,
       false,
       {{"a.txt", 1000}, {"a.txt.001", 1000}, {"a.txt.002", 0}}},
      {"test mode",
       2500,
       true,
       false,
       {{"a.txt", 2500}, {"a.txt.tSk", 1000}, {"a.txt.001.tSk", 1000}, {"a.txt.002.tSk", 500}}},
      {"changed extension",
       2500,
       false,
       true,
       {{"a.htm", 1000}, {"a.htm.001", 1000}, {"a.htm.002", 500}, {"a.txt", 2500}}},
  };
  // The pieces are listed in the order they are written, and `offset` follows them through the
  // text: at 2500 bytes they start at 0, 1000 and 2000. For the exact multiple the last one starts
  // at 2000, the very end, where substr() still gives an empty string.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder t;
    const std::string text = numbered(c.size);
    const std::string a = t.write("a.txt", text);
    TSilentProgressSink sink;
    runFiles(sink, std::make_unique<TSplitFiles>(output(c.testMode, c.changeExtension), 1000), {a});
    std::vector<std::string> names;
    std::size_t offset = 0;
    for (const auto& [name, size] : c.pieces) {
      names.push_back(name);
      if (name == "a.txt" && (c.testMode || c.changeExtension)) {
        EXPECT_EQ(readFile(t / name), text); // the input itself is left alone
        continue;
      }
      EXPECT_EQ(readFile(t / name), text.substr(offset, size)) << name;
      offset += size;
    }
    // Writing order is not name order: "a.txt.001.tSk" sorts before "a.txt.tSk". Comparing the
    // full list also shows that no temporary file or extra piece is left.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(t.names(), names);
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_EQ(sink.filesProcessed, 1);
  }
}

TEST(SplitFiles, TheFirstPieceReplacesTheInputWhileItIsStillRead) {
  TempFolder t;
  const std::string text = numbered(100000);
  const std::string a = t.write("a.txt", text);
  TSilentProgressSink sink;
  // The first piece is full after 30000 bytes while 70000 are still to be read from the same file.
  // Putting it in place at that moment must not disturb the rest, so the later pieces are compared
  // with the original text.
  runFiles(sink, std::make_unique<TSplitFiles>(output(), 30000), {a});
  EXPECT_EQ(readFile(a), text.substr(0, 30000));
  EXPECT_EQ(readFile(a + ".001") + readFile(a + ".002") + readFile(a + ".003"), text.substr(30000));
  // The joined text above does not show where the cuts are; 100000 - 3 * 30000 leaves 10000 for
  // the last piece.
  EXPECT_EQ(readFile(a + ".003").size(), 10000u);
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
}

TEST(SplitFiles, APieceCutShortByAFileSizeLimitNeverReplacesTheInput) {
  TempFolder t;
  const std::string text = numbered(150000);
  const std::string a = t.write("a.txt", text);
  // The limit would hold for the rest of the process, so it is set in a child. The outcome comes
  // back as a number: 10 for a limit that could not be set, 11 for wrong errors, 12 for a wrong
  // count.
  const int code = testing::runInChild([&] {
    // By default this signal ends the process. Ignored, it lets the write fail with EFBIG, which
    // is the "File too large" expected below.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{65536, 65536};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return 10;
    TSilentProgressSink sink;
    // The limit of 65536 bytes is reached inside the first piece, which needs 100000.
    runFiles(sink, std::make_unique<TSplitFiles>(output(), 100000), {a});
    if (sink.errors != std::vector<std::string>{"Cannot write file " + a + ": File too large"})
      return 11;
    return sink.filesProcessed == 0 ? 0 : 12;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(readFile(a) == text);
  // The failed write stopped the reading of the input, so no later piece was begun.
  EXPECT_EQ(t.names(), std::vector<std::string>{"a.txt"});
}

// Lowers the file-size limit once `after` bytes have passed, so that later pieces cannot grow.
class TLimitFileSizeAfter : public TFilter {
public:
  TLimitFileSizeAfter(std::unique_ptr<TFilter> next, std::size_t after, rlim_t limit)
      : TFilter(std::move(next)), after_(after), limit_(limit) {}
  bool write(std::string_view chunk) override {
    // Tested before the chunk is added, so the limit falls on the first chunk that starts at or
    // beyond `after_`. With 30000 and chunks of 16384 that is the third, which starts at 32768;
    // the second piece then holds 2768 bytes and would pass 10000 within this chunk. Setting the
    // same limit again on later chunks changes nothing.
    if (passed_ >= after_) {
      const rlimit limit{limit_, limit_};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    passed_ += chunk.size();
    return writeNext(chunk);
  }

private:
  std::size_t after_;
  rlim_t limit_;
  std::size_t passed_ = 0;
};

TEST(SplitFiles, ALaterPieceCutShortByAFileSizeLimitLeavesTheInputAsItWas) {
  TempFolder t;
  const std::string text = numbered(100000);
  const std::string a = t.write("a.txt", text);
  const int code = testing::runInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    TSilentProgressSink sink;
    // The first piece is complete within the second chunk; the second piece stops in the third.
    runFiles(sink,
             std::make_unique<TLimitFileSizeAfter>(std::make_unique<TSplitFiles>(output(), 30000),
                                                   30000, 10000),
             {a});
    if (sink.errors != std::vector<std::string>{"Cannot write file " + a + ".001: File too large"})
      return 11;
    return sink.filesProcessed == 0 ? 0 : 12;
  });
  EXPECT_EQ(code, 0);
  // The first piece was complete when the second failed, so the input survives only if that piece
  // is held back until the later ones have succeeded.
  EXPECT_TRUE(readFile(a) == text);
  EXPECT_EQ(t.names(), std::vector<std::string>{"a.txt"});
}

TEST(SplitFiles, ALaterPieceThatCannotBePutInPlaceLeavesTheInputAsItWas) {
  TempFolder t;
  const std::string text = numbered(2500);
  const std::string a = t.write("a.txt", text);
  // Renaming a file onto a folder fails, so this piece can be written in full and still not be put
  // in place.
  t.write("a.txt.001/kept", "kept"); // a folder where the second piece would go
  TSilentProgressSink sink;
  runFiles(sink, std::make_unique<TSplitFiles>(output(), 1000), {a});
  EXPECT_EQ(sink.errors,
            std::vector<std::string>{"Cannot write file " + a + ".001: Is a directory"});
  EXPECT_EQ(sink.filesProcessed, 0);
  EXPECT_EQ(readFile(a), text);
  // Once a piece failed, no later piece of that input is put in place.
  EXPECT_EQ(t.names(), (std::vector<std::string>{"a.txt", "a.txt.001"}));
  EXPECT_EQ(readFile(t / "a.txt.001/kept"), "kept");
}

TEST(SplitFiles, ALaterPieceWhoseTemporaryFileCannotBeCreatedLeavesTheInputAsItWas) {
  TempFolder t;
  const std::string text = numbered(2500);
  const std::string a = t.write("a.txt", text);
  const int code = testing::runInChild([&] {
    // Descriptors for the input, its lock and the held first piece, none for the second
    // piece's file.
    const int first = open("/dev/null", O_RDONLY);
    const int second = open("/dev/null", O_RDONLY);
    const int third = open("/dev/null", O_RDONLY);
    close(first);
    close(second);
    close(third);
    const rlimit limit{static_cast<rlim_t>(third + 1), static_cast<rlim_t>(third + 1)};
    if (first < 0 || second < 0 || third < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0)
      return 10;
    TSilentProgressSink sink;
    runFiles(sink, std::make_unique<TSplitFiles>(output(), 1000), {a});
    if (sink.errors !=
        std::vector<std::string>{"Cannot write " + a + ".001: cannot create a file in " + t.path() +
                                 ": " + std::strerror(EMFILE)})
      return 11;
    return sink.filesProcessed == 0 ? 0 : 12;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(readFile(a) == text);
  EXPECT_EQ(t.names(), std::vector<std::string>{"a.txt"});
}

TEST(SplitFiles, AFirstPieceThatCannotBePutInPlaceAtTheEndIsReported) {
  // Once the first piece is complete, the input's name is taken by a folder.
  class TFolderInPlaceOfTheInput : public TFilter {
  public:
    TFolderInPlaceOfTheInput(std::unique_ptr<TFilter> next, std::string path)
        : TFilter(std::move(next)), path_(std::move(path)) {}
    bool write(std::string_view chunk) override {
      // The first chunk passes untouched and, at 16384 bytes, completes the piece of 10000.
      // unlink() succeeds once; on later chunks the path is a folder, so it fails and mkdir() is
      // not repeated. The input can still be read after the unlink because it is already open.
      if (passed_ > 0 && unlink(path_.c_str()) == 0)
        mkdir(path_.c_str(), 0755);
      passed_ += chunk.size();
      return writeNext(chunk);
    }

  private:
    std::string path_;
    std::size_t passed_ = 0;
  };
  TempFolder t;
  const std::string a = t.write("a.txt", numbered(40000));
  TSilentProgressSink sink;
  runFiles(
      sink,
      std::make_unique<TFolderInPlaceOfTheInput>(std::make_unique<TSplitFiles>(output(), 10000), a),
      {a});
  // A folder in the input's place is another file than the one read: it is left as it is.
  EXPECT_EQ(sink.errors,
            std::vector<std::string>{a + " changed while it was converted; left as it is"});
  EXPECT_TRUE(std::filesystem::is_directory(a));
  EXPECT_EQ(sink.filesProcessed, 0);
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
}

TEST(SplitFiles, AnInputInterruptedAfterItsFirstPieceStaysAsItWas) {
  class TCancelDuringFile : public TSilentProgressSink {
  public:
    void showFileProgress() override {
      // At 0 the first piece may not be complete and at 100 nothing is left to interrupt, so the
      // run is cancelled strictly between them.
      if (filePercent > 0 && filePercent < 100)
        cancel();
    }
  };
  TempFolder t;
  const std::string text = numbered(100000);
  const std::string a = t.write("a.txt", text);
  TCancelDuringFile sink;
  runFiles(sink, std::make_unique<TSplitFiles>(output(), 10000), {a});
  EXPECT_TRUE(readFile(a) == text);
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
}

TEST(SplitFiles, EachInputIsReplacedOnlyByItsOwnCompleteFirstPiece) {
  TempFolder t;
  const std::string a = t.write("a.txt", numbered(2500)), b = t.write("b.txt", numbered(1500));
  t.write("a.txt.002/kept", "kept");
  TSilentProgressSink sink;
  // Input a fails at its third piece, while b needs only two. The failure must not carry over: b
  // is split as usual and is the one file counted.
  runFiles(sink, std::make_unique<TSplitFiles>(output(), 1000), {a, b});
  EXPECT_EQ(sink.errors,
            std::vector<std::string>{"Cannot write file " + a + ".002: Is a directory"});
  EXPECT_EQ(sink.filesProcessed, 1);
  EXPECT_EQ(readFile(a), numbered(2500));
  EXPECT_EQ(readFile(b), numbered(1000));
  EXPECT_EQ(readFile(b + ".001"), numbered(1500).substr(1000));
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
}

// Notes the name that the chain's output end gives for the current input.
class TNameProbe : public TFilter {
public:
  TNameProbe(std::unique_ptr<TFilter> next, std::vector<std::string>& names)
      : TFilter(std::move(next)), names_(names) {}
  void beginFile() override {
    std::string name;
    getInputName(name);
    // Noted before the call is passed on, one entry per input. The vector belongs to the test and
    // has to outlive the chain.
    names_.push_back(name);
    TFilter::beginFile();
  }

private:
  std::vector<std::string>& names_;
};

TEST(MergeFiles, TheFiltersBehindSeeOneInput) {
  TempFolder t;
  const std::string a = t.write("a.txt", "one\n"), b = t.write("b.txt", "two\n");
  ChainOutput recorded;
  std::vector<std::string> calls, namesBefore;
  TSilentProgressSink sink;
  runFiles(sink,
           std::make_unique<TNameProbe>(
               std::make_unique<TMergeFiles>(std::make_unique<TRecordingOutput>(recorded, &calls),
                                             "/m/all.txt"),
               namesBefore),
           {a, b});
  // The output is begun and opened before beginRun, and ended once, just before endRun. Each input
  // only sets the merged name again and writes its bytes, so nothing behind the merge sees a
  // boundary between inputs.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "setInputName:/m/all.txt", "beginFile", "openOutput:/m/all.txt", "beginRun",
                       "setInputName:/m/all.txt", "write:4", "setInputName:/m/all.txt", "write:4",
                       "endOfFile:0", "endRun"}));
  EXPECT_EQ(recorded.text(), "one\ntwo\n");
  EXPECT_EQ(namesBefore, (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(MergeFiles, IntoOneFile) {
  for (bool testMode : {false, true}) {
    SCOPED_TRACE(testMode);
    TempFolder t;
    const std::string a = t.write("in/a.txt", "first "), b = t.write("in/b.txt", "second ");
    const std::string c = t.write("in/c.txt", std::string(40000, 'c'));
    // The merged file gets a folder of its own, so a listing of "out" shows that file and any
    // leftover alone.
    const std::string merged = t.makeFolder("out") + "all.txt";
    TSilentProgressSink sink;
    runFiles(sink, std::make_unique<TMergeFiles>(output(testMode), merged), {a, b, c});
    EXPECT_EQ(readFile(merged + (testMode ? ".tSk" : "")),
              "first second " + std::string(40000, 'c'));
    EXPECT_EQ(t.names("out"), std::vector<std::string>{testMode ? "all.txt.tSk" : "all.txt"});
    EXPECT_EQ(readFile(a), "first ");
    EXPECT_EQ(readFile(c), std::string(40000, 'c'));
    EXPECT_TRUE(tempFilesIn(t / "in").empty());
    // Inputs are counted, not outputs: three files read into one give 3.
    EXPECT_EQ(sink.filesProcessed, 3);
  }
}

TEST(MergeFiles, ACancelledRunStillPutsWhatWasMergedInPlace) {
  class TCancelAfterFirstFile : public TSilentProgressSink {
  public:
    // Called once a file is done, so the first input is merged completely and the second adds
    // nothing. Unlike an interrupted split, the result is kept.
    void showProcessed() override { cancel(); }
  };
  TempFolder t;
  const std::string a = t.write("a.txt", "first "), b = t.write("b.txt", "second");
  const std::string merged = t / "all.txt";
  TCancelAfterFirstFile sink;
  runFiles(sink, std::make_unique<TMergeFiles>(output(), merged), {a, b});
  EXPECT_EQ(readFile(merged), "first ");
  EXPECT_EQ(readFile(b), "second");
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
}

TEST(MergeFiles, AnEmptyRunWritesAnEmptyFile) {
  TempFolder t;
  const std::string merged = t / "all.txt";
  TSilentProgressSink sink;
  runFiles(sink, std::make_unique<TMergeFiles>(output(), merged), {});
  // Existence is checked apart from the content, so the test does not rest on what readFile()
  // gives for a missing path.
  EXPECT_TRUE(testing::fileExists(merged));
  EXPECT_EQ(readFile(merged), "");
}

TEST(MergeFiles, AMergeFileThatCannotBeCreatedIsReportedOnce) {
  TempFolder t;
  const std::string a = t.write("a.txt", "a");
  TSilentProgressSink sink;
  runFiles(sink, std::make_unique<TMergeFiles>(output(), t / "none/all.txt"),
           {a, t.write("b.txt", "b")});
  EXPECT_EQ(sink.errors, std::vector<std::string>{"Cannot write " + t / "none/all.txt" +
                                                  ": cannot create a file in " + t / "none/" +
                                                  ": " + std::strerror(ENOENT)});
  EXPECT_EQ(sink.filesProcessed, 0);
  EXPECT_EQ(readFile(a), "a");
  EXPECT_EQ(t.names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

} // namespace
} // namespace tessik
