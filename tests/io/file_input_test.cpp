#include "io/file_input.h"
#include "io/path_routines.h"
#include "support/chain_harness.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainOutput;
using testing::TempFolder;
using testing::TRecordingOutput;

// Records what the run shows, answers questions from a script (Yes when it runs out) and may
// cancel the run at the first progress it is shown after some bytes were read.
class TScriptedSink : public TSilentProgressSink {
public:
  std::deque<std::int16_t> answers;
  std::vector<std::string> shown;
  bool cancelDuringFile = false;

  void showStatus() override { shown.push_back("status:" + statusText); }
  void showFile() override {
    shown.push_back("file:" + currentFile + " " + std::to_string(taskPercent));
  }
  // Cancels strictly between 0 and 100, so the file must be longer than one chunk: 16384 of 32768
  // bytes shows 50 and cancels, while a one-byte file goes straight from 0 to 100.
  void showFileProgress() override {
    shown.push_back("percent:" + std::to_string(filePercent));
    if (cancelDuringFile && filePercent > 0 && filePercent < 100)
      cancel();
  }
  void showProcessed() override { shown.push_back("processed:" + std::to_string(filesProcessed)); }
  void showSkipped() override { shown.push_back("skipped:" + std::to_string(filesSkipped)); }
  // Questions are kept in the order they were asked. Answers are used up from the front, so a
  // script shorter than the list of questions lets the remaining files through.
  void askQuestion() override {
    questionsAsked.push_back(question);
    answer = kAnswerYes;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
  }
};

struct RunResult {
  ChainOutput output;
  std::vector<std::string> calls;
};

// Builds the chain, runs it once and returns the output with the recorded calls. skipBinary is the
// number behind TBinaryFiles: the tests pass 1 to leave binary files out and 2 to ask about them.
// The sink belongs to the caller, and its counts and errors add up when it is used for several
// runs.
RunResult runInput(TProgressSink& sink, std::vector<std::string> entries, bool prompt = false,
                   bool recursion = false, std::int32_t skipBinary = 0) {
  RunResult result;
  auto input = std::make_unique<TFileInput>(
      std::make_unique<TRecordingOutput>(result.output, &result.calls), std::move(entries),
      TFileInputOptions{prompt, recursion, static_cast<TBinaryFiles>(skipBinary)});
  input->attachProgress(&sink);
  input->run();
  return result;
}

// The paths given to setInputName, in order.
std::vector<std::string> inputsOf(const RunResult& result) {
  std::vector<std::string> paths;
  // The prefix "setInputName:" is 13 characters long, so the rest is the path.
  for (const std::string& call : result.calls)
    if (call.starts_with("setInputName:"))
      paths.push_back(call.substr(13));
  return paths;
}

TEST(FileInput, SubfoldersComeFirstDepthFirstInNameOrder) {
  TempFolder t;
  for (const char* name : {"z.txt", "a.txt", ".h.txt", "b/b1.txt", "a/a1.txt", "a/x/ax.txt",
                           "a/x/ax.doc", "a/skip.doc", "c.doc"})
    t.write(name, "x");
  // A folder whose name matches the pattern must not turn up as a file.
  t.makeFolder("empty.txt");
  // A linked folder is not searched: this one would lead back up for ever.
  ASSERT_EQ(symlink("..", (t / "a/up").c_str()), 0);
  TSilentProgressSink sink;
  const RunResult result = runInput(sink, {t / "*.txt"}, false, true);
  // A folder's subfolders are finished before its own files, so a/x comes before a, and the top
  // folder's files come last. Names sort by byte value, which puts ".h.txt" before "a.txt".
  EXPECT_EQ(inputsOf(result),
            (std::vector<std::string>{t / "a/x/ax.txt", t / "a/a1.txt", t / "b/b1.txt",
                                      t / ".h.txt", t / "a.txt", t / "z.txt"}));
  EXPECT_TRUE(sink.errors.empty());

  // Without recursion the same tree gives the top folder's files alone, and the folder empty.txt
  // is left out again.
  const RunResult flat = runInput(sink, {t / "*.*"});
  EXPECT_EQ(inputsOf(flat),
            (std::vector<std::string>{t / ".h.txt", t / "a.txt", t / "c.doc", t / "z.txt"}));
}

TEST(FileInput, FoldersDeeperThanTheLimitAreReportedNotSearched) {
  TempFolder t;
  std::string deep;
  // The file lies 130 folders down, two past the limit of 128. The search gives up that branch
  // with one error and still delivers near.txt from the second level.
  for (int depth = 0; depth < 130; ++depth)
    deep += "d/";
  t.write(deep + "deepest.txt", "x");
  t.write("d/d/near.txt", "x");
  TSilentProgressSink sink;
  const RunResult result = runInput(sink, {t / "*.txt"}, false, true);
  EXPECT_EQ(inputsOf(result), std::vector<std::string>{t / "d/d/near.txt"});
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_TRUE(sink.errors[0].starts_with("Not searched: " + t.path())) << sink.errors[0];
  EXPECT_TRUE(sink.errors[0].ends_with(" lies more than 128 folders deep")) << sink.errors[0];
}

TEST(FileInput, ANameHoldingANulByteIsReportedAndSkipped) {
  TempFolder t;
  const std::string a = t.write("a.txt", "x");
  TSilentProgressSink sink;
  // The explicit length 7 keeps the NUL inside the pattern; a plain literal would stop after the
  // dot. Each of the two entries gives its own error, and the third error comes because no file
  // was left to process.
  const RunResult result =
      runInput(sink, {a + std::string(1, '\0'), t / std::string(".\0x/*.*", 7)});
  EXPECT_TRUE(inputsOf(result).empty());
  ASSERT_EQ(sink.errors.size(), 3u);
  EXPECT_EQ(sink.errors[0], "Skipped " + a + "\\0: a file name cannot hold a NUL byte");
  EXPECT_EQ(sink.errors[1],
            "Skipped " + t.path() + ".\\0x/*.*: a file name cannot hold a NUL byte");
  // The NUL is shown, never written out as it is.
  EXPECT_TRUE(sink.errors[2].starts_with("No files matched " + a + "\\0 ")) << sink.errors[2];
}

TEST(FileInput, ExpansionKeepsToTheTree) {
  TempFolder t;
  for (const char* name : {"a.txt", "a.txt.tSk", "TSK0A1B2C.TMP", ".git/config", ".hg/x",
                           "s/.svn/y", "s/b.txt", "build/c.txt", "s/d.log"})
    t.write(name, "x");
  ASSERT_EQ(symlink((t / "a.txt").c_str(), (t / "s/link.txt").c_str()), 0);
  ASSERT_EQ(symlink("..", (t / "s/up").c_str()), 0);
  ASSERT_EQ(symlink((t / "nowhere").c_str(), (t / "dangling").c_str()), 0);
  RunResult result;
  TSilentProgressSink sink;
  auto input = std::make_unique<TFileInput>(
      std::make_unique<TRecordingOutput>(result.output, &result.calls),
      std::vector<std::string>{t / "*.*"}, TFileInputOptions{.recursion = true});
  TCollectOptions collect;
  collect.excludePatterns = {"build", "*.l?g"};
  input->setCollectOptions(collect);
  input->attachProgress(&sink);
  input->run();
  EXPECT_EQ(inputsOf(result), (std::vector<std::string>{t / "s/b.txt", t / "a.txt"}));
  EXPECT_EQ(sink.notices, (std::vector<std::string>{"Skipped symbolic link " + t / "s/up",
                                                    "Skipped symbolic link " + t / "s/link.txt",
                                                    "Skipped symbolic link " + t / "dangling"}));
  EXPECT_EQ(sink.filesSkipped, 3);
  EXPECT_TRUE(sink.errors.empty());
}

TEST(FileInput, RelativeWildcardsAndTheSameFileNamedTwice) {
  TempFolder t;
  t.write("a.txt", "a");
  t.write("b.txt", "b");
  ASSERT_EQ(symlink("a.txt", (t / "link.txt").c_str()), 0);
  // With a null buffer getcwd allocates the result, which is why it is freed below. The working
  // directory belongs to the whole process, so it is put back before the results are checked.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(t.path().c_str()), 0);
  TSilentProgressSink sink;
  // Five entries lead to two files. The first spelling, "a.txt", is the one kept; the wildcard
  // then adds just b.txt, with its full path, since its other two matches are a.txt again and the
  // link to it.
  const RunResult result = runInput(sink, {"a.txt", t / "a.txt", "./a.txt", "*.txt", "link.txt"});
  ASSERT_EQ(chdir(cwd), 0);
  free(cwd);
  // A second pass over the same file, also through a link, would convert it twice.
  EXPECT_EQ(inputsOf(result), (std::vector<std::string>{"a.txt", t / "b.txt"}));
  EXPECT_EQ(sink.filesProcessed, 2);
}

TEST(FileInput, EachHardLinkedNameIsProcessedOnce) {
  // Converting by rename gives each name a file of its own: skipping the second name would
  // leave it unconverted.
  TempFolder t;
  const std::string a = t.write("a.txt", "a");
  ASSERT_EQ(link(a.c_str(), (t / "same.txt").c_str()), 0);
  TSilentProgressSink sink;
  // Both names are given directly and found once more by the wildcard, yet each appears once:
  // files are told apart by path here, not by inode.
  EXPECT_EQ(inputsOf(runInput(sink, {a, t / "same.txt", t / "*.txt"})),
            (std::vector<std::string>{a, t / "same.txt"}));
}

TEST(FileInput, ChunksAndProgressInTheirOrder) {
  TempFolder t;
  // Two full chunks exactly; "odd" below is 32770 bytes, two full chunks and 2 bytes more.
  const std::string big = t.write("big", std::string(32768, 'b'));
  const std::string empty = t.write("empty", "");
  const std::string odd = t.write("odd", std::string(16385 * 2, 'o'));
  TScriptedSink sink;
  const RunResult result = runInput(sink, {big, empty, odd});
  // A write shorter than 16384 bytes ends a file. 32768 bytes therefore need an empty third write,
  // 32770 end with write:2, and an empty file gets the single write:0.
  EXPECT_EQ(result.calls, (std::vector<std::string>{
                              "beginRun",          "setInputName:" + big, "beginFile",
                              "openOutput:" + big, "write:16384",         "write:16384",
                              "write:0",           "endOfFile:0",         "setInputName:" + empty,
                              "beginFile",         "openOutput:" + empty, "write:0",
                              "endOfFile:0",       "setInputName:" + odd, "beginFile",
                              "openOutput:" + odd, "write:16384",         "write:16384",
                              "write:2",           "endOfFile:0",         "endRun"}));
  // The number after a file name is the share of files already finished, rounded down: 0, 33 and
  // 66 of three files. File percentages are rounded to the nearest, so 16384 of 32770 bytes shows
  // 50. The closing percent:100 comes after the file has been counted as processed.
  EXPECT_EQ(sink.shown, (std::vector<std::string>{"status:Building file list",
                                                  "status:Processing files...",
                                                  "file:" + big + " 0",
                                                  "percent:0",
                                                  "percent:50",
                                                  "percent:100",
                                                  "percent:100",
                                                  "processed:1",
                                                  "percent:100",
                                                  "file:" + empty + " 33",
                                                  "percent:0",
                                                  "percent:100",
                                                  "processed:2",
                                                  "percent:100",
                                                  "file:" + odd + " 66",
                                                  "percent:0",
                                                  "percent:50",
                                                  "percent:100",
                                                  "percent:100",
                                                  "processed:3",
                                                  "percent:100"}));
  EXPECT_EQ(result.output.outputs[0], std::string(32768, 'b'));
}

TEST(FileInput, FilePercentRoundsToTheNearestAndHalvesToEven) {
  struct Case {
    const char* name;
    std::size_t size;
    std::vector<std::string> percents; // after each chunk, then at the end of the file
  };
  // Two thirds is 66.7 and shows 67. Eighths fall on halves: 12.5 goes down to 12 and 37.5 up to
  // 38, both to the even neighbour. The three 100s at the end come from the last full chunk, the
  // empty chunk after it and the end of the file.
  const Case cases[] = {
      {"thirds", 3 * 16384, {"33", "67", "100", "100", "100"}},
      {"eighths, halves to even",
       8 * 16384,
       {"12", "25", "38", "50", "62", "75", "88", "100", "100", "100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder t;
    TScriptedSink sink;
    runInput(sink, {t.write("f", std::string(c.size, 'p'))});
    std::vector<std::string> percents;
    for (const std::string& shown : sink.shown)
      if (shown.starts_with("percent:") && shown != "percent:0")
        percents.push_back(shown.substr(8));
    EXPECT_EQ(percents, c.percents);
  }
}

TEST(FileInput, EachSearchedFolderIsShown) {
  TempFolder t;
  t.write("b/x.txt", "x");
  t.write("a/y.txt", "y");
  TScriptedSink sink;
  runInput(sink, {t / "*.txt"}, false, true);
  std::vector<std::string> statuses;
  for (const std::string& shown : sink.shown)
    if (shown.starts_with("status:"))
      statuses.push_back(shown.substr(7));
  // The parent folder is announced before its subfolders, although its own files are processed
  // after theirs.
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"Building file list", "Searching folder " + t.path(),
                                      "Searching folder " + t / "a/",
                                      "Searching folder " + t / "b/", "Processing files..."}));
}

TEST(FileInput, MissingFilesAndFoldersAreReported) {
  TempFolder t;
  t.write("a.txt", "a");
  TSilentProgressSink sink;
  // The missing folder is reported first, although missing.txt stands before it in the list,
  // because wildcards are expanded before any file is opened. "*.none" in an existing folder adds
  // no error. An empty entry fails like a missing file, and a folder named without a pattern gives
  // EISDIR.
  const RunResult result = runInput(
      sink, {t / "missing.txt", t / "nofolder/*.txt", t / "*.none", "", t / "a.txt", t.path()});
  EXPECT_EQ(sink.errors, (std::vector<std::string>{
                             "Path was not found: " + t / "nofolder/",
                             "Cannot open file " + t / "missing.txt" + ": " + std::strerror(ENOENT),
                             "Cannot open file : " + std::string(std::strerror(ENOENT)),
                             "Cannot open file " + t.path() + ": " + std::strerror(EISDIR)}));
  // A file that cannot be opened gets no calls at all; the next one starts afresh.
  EXPECT_EQ(inputsOf(result), (std::vector<std::string>{t / "a.txt"}));
  // Files that cannot be opened count neither as processed nor as skipped.
  EXPECT_EQ(sink.filesProcessed, 1);
  EXPECT_EQ(sink.filesSkipped, 0);
}

TEST(FileInput, EmptyListGivesARunWithoutInputs) {
  TSilentProgressSink sink;
  EXPECT_EQ(runInput(sink, {}).calls, (std::vector<std::string>{"beginRun", "endRun"}));
}

TEST(FileInput, BinaryTestOnNulUtf8AndTheFirstHundredBytes) {
  TempFolder t;
  // Bytes of 0xC8 lie above the counted range, and a run of them is not UTF-8 either, so the share
  // of 'a' alone decides.
  auto sample = [](int inRange, int size) {
    std::string s(static_cast<std::size_t>(inRange), 'a');
    s += std::string(static_cast<std::size_t>(size - inRange), '\xC8');
    return s;
  };
  auto repeat = [](std::string_view text, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i)
      s += text;
    return s;
  };
  struct Case {
    const char* name;
    std::string content;
    bool binary;
  };
  // Content without a NUL in its first 8 KB is text if it is valid UTF-8 or if at least 80 of its
  // first 100 bytes count as text: 79 fails, 80 passes. A single 0xFF passes, two do not. 90 bytes
  // of 0x80 pass because 128 still counts. In the cut sequence the leading "a" shifts the two-byte
  // letters, so byte 8192 is the first half of one, and that must not make the text invalid.
  const Case cases[] = {
      {"empty", "", false},
      {"one high byte", "\xFF", false},
      {"two high bytes", "\xFF\xFF", true},
      {"79 of 100 in range", sample(79, 100), true},
      {"80 of 100 in range", sample(80, 100), false},
      {"NUL is not counted", std::string(100, '\0'), true},
      {"128 counts, 129 does not", std::string(90, '\x80') + std::string(10, '\x81'), false},
      {"only the sample is read", sample(80, 100) + std::string(5000, '\xC8'), false},
      // A NUL in the first 8 KB; UTF-8 text of any script.
      {"NUL after the first hundred bytes", std::string(500, 'a') + '\0', true},
      {"NUL past the first 8 KB", std::string(9000, 'a') + '\0', false},
      {"UTF-16", "\xFF\xFEh\0i\0\r\0\n\0"s, true},
      {"Cyrillic UTF-8", repeat("Привет, мир! ", 20), false},
      {"a sequence cut by the end of 8 KB", "a" + repeat("П", 5000), false},
      {"overlong forms are no UTF-8", repeat("\xC0\xAF", 50), true},
      {"surrogates are no UTF-8", repeat("\xED\xA0\x80", 40), true},
      {"above U+10FFFF is no UTF-8", repeat("\xF4\x90\x80\x80", 30), true},
      {"stray continuation bytes are no UTF-8", repeat("\x80\xBF", 60), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TFileInput::isBinaryFile(t.write("f", c.content)), c.binary);
  }
}

TEST(FileInput, BinaryFilesSkippedOrConfirmed) {
  TempFolder t;
  // The two samples are binary for different reasons: bin for its NUL bytes, bin2 for bytes out of
  // range that are not UTF-8.
  const std::string bin = t.write("bin", std::string(200, '\0'));
  const std::string bin2 = t.write("bin2", std::string(200, '\xC8'));
  const std::string text = t.write("text", "plain");
  const std::vector<std::string> all = {bin, bin2, text};
  {
    // Skipping happens on any run, with or without questions.
    TSilentProgressSink sink;
    EXPECT_EQ(inputsOf(runInput(sink, all, false, false, 1)), std::vector<std::string>{text});
    EXPECT_EQ(sink.filesSkipped, 2);
  }
  {
    // Confirming without questions allowed processes everything, unasked.
    TSilentProgressSink sink;
    EXPECT_EQ(inputsOf(runInput(sink, all, false, false, 2)).size(), 3u);
    EXPECT_TRUE(sink.questionsAsked.empty());
  }
  {
    TScriptedSink sink;
    sink.promptsAllowed = true;
    // No goes to bin and Yes to bin2. The text file is not asked about and needs no answer.
    sink.answers = {kAnswerNo, kAnswerYes};
    EXPECT_EQ(inputsOf(runInput(sink, all, false, false, 2)),
              (std::vector<std::string>{bin2, text}));
    EXPECT_EQ(sink.questionsAsked, (std::vector<std::string>{
                                       bin + "\r\n\r\nappears to be a binary file. Process it?",
                                       bin2 + "\r\n\r\nappears to be a binary file. Process it?"}));
    EXPECT_EQ(sink.filesSkipped, 1);
  }
}

TEST(FileInput, ProcessThisFileAndCancel) {
  TempFolder t;
  const std::string a = t.write("a", "a"), b = t.write("b", "b"), c = t.write("c", "c");
  TScriptedSink sink;
  sink.promptsAllowed = true;
  // Yes takes a, No skips b, and Cancel skips c and stops the run. The fourth file is neither
  // asked about nor counted, hence three questions and two skipped, and endRun still closes the
  // chain.
  sink.answers = {kAnswerYes, kAnswerNo, kAnswerCancel};
  const RunResult result = runInput(sink, {a, b, c, t.write("d", "d")}, true);
  EXPECT_EQ(inputsOf(result), std::vector<std::string>{a});
  EXPECT_EQ(sink.questionsAsked.size(), 3u);
  EXPECT_EQ(sink.questionsAsked[0], a + "\r\n\r\nProcess this file?");
  EXPECT_TRUE(sink.cancelled);
  EXPECT_EQ(sink.filesSkipped, 2);
  EXPECT_EQ(result.calls.back(), "endRun");

  // Without questions allowed nobody is asked.
  TSilentProgressSink quiet;
  EXPECT_EQ(inputsOf(runInput(quiet, {a, b}, true)).size(), 2u);
  EXPECT_TRUE(quiet.questionsAsked.empty());
}

TEST(FileInput, ReadOnlyFilesAskWhenPromptsAreAllowed) {
  TempFolder t;
  const std::string ro = t.write("ro", "r");
  const std::string rw = t.write("rw", "w");
  ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
  ASSERT_EQ(chmod(rw.c_str(), 0666), 0);
  // The other user needs search permission on the folder to reach the files in it.
  ASSERT_EQ(chmod(t.path().c_str(), 0755), 0);
  // Root may write every file; the user who cannot is an ordinary one.
  const int code = testing::runInChild([&] {
    if (!testing::becomeUnprivileged())
      return 77;
    TScriptedSink sink;
    sink.promptsAllowed = true;
    sink.answers = {kAnswerNo};
    const RunResult asked = runInput(sink, {ro, rw});
    if (sink.questionsAsked !=
        std::vector<std::string>{ro + "\r\n\r\nis Read Only. Process this file?"})
      return 1;
    if (inputsOf(asked) != std::vector<std::string>{rw} || sink.filesSkipped != 1)
      return 2;
    TSilentProgressSink quiet;
    if (inputsOf(runInput(quiet, {ro, rw})).size() != 2 || !quiet.questionsAsked.empty())
      return 3;
    return 0;
  });
  if (code == 77)
    GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(code, 0);
}

// The sink cancels while it shows the first chunk's progress; the chunk read next is the last.
TEST(FileInput, CancelBetweenChunksEndsTheFileInterrupted) {
  TempFolder t;
  // The first chunk is 16384 of 100000 bytes, which shows 16 and triggers the cancel. endOfFile:1
  // marks the file as interrupted, the second file gets no calls, and endRun still comes.
  const std::string a = t.write("a", std::string(100000, 'a'));
  TScriptedSink sink;
  sink.cancelDuringFile = true;
  const RunResult result = runInput(sink, {a, t.write("b", "b")});
  EXPECT_EQ(result.calls, (std::vector<std::string>{"beginRun", "setInputName:" + a, "beginFile",
                                                    "openOutput:" + a, "write:16384", "write:16384",
                                                    "endOfFile:1", "endRun"}));
}

TEST(FileInput, AFailedWriteStopsTheFileAndItIsNotCounted) {
  TempFolder t;
  const std::string a = t.write("a", std::string(100000, 'a'));
  const std::string b = t.write("b", "b");
  ChainOutput output;
  std::vector<std::string> calls;
  auto tail = std::make_unique<TRecordingOutput>(output, &calls);
  // Set before the move, after which tail is null. The first 16384 bytes stay under 20000; the
  // second write would reach 32768 and fails, so no third one follows. The failed file still gets
  // its endOfFile, with 0 because nothing was cancelled, and b then runs normally and is the one
  // file counted.
  tail->failWritesAfter = 20000;
  TSilentProgressSink sink;
  TFileInput input(std::move(tail), {a, b}, TFileInputOptions{});
  input.attachProgress(&sink);
  input.run();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "write:16384"), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "endOfFile:0"), 2);
  EXPECT_EQ(sink.filesProcessed, 1);
}

TEST(PathRoutines, OnPosix) {
  EXPECT_TRUE(hasWildcards("/a/*.txt"));
  EXPECT_TRUE(hasWildcards("a?"));
  EXPECT_FALSE(hasWildcards("/a/b.txt"));
  // On POSIX both trailing functions work with "/". An empty path becomes the root, and a
  // separator that is already there is not doubled.
  EXPECT_EQ(withTrailingBackslash(""), "/");
  EXPECT_EQ(withTrailingBackslash("/out"), "/out/");
  EXPECT_EQ(withTrailingBackslash("/out/"), "/out/");
  EXPECT_EQ(withTrailingSlash("/out"), "/out/");
  EXPECT_EQ(longFileName("/a/Report.TXT"), "Report.TXT");
  EXPECT_EQ(longFileName("plain"), "plain");
  EXPECT_EQ(longPathName("/data/*/x.txt"), "/data/*/x.txt");
}

TEST(PathRoutines, DotFoldersAndDoubledSlashesGo) {
  const std::pair<const char*, const char*> cases[] = {{"/tmp/./w1/*.*", "/tmp/w1/*.*"},
                                                       {"w1/./sub/x", "w1/sub/x"},
                                                       {"./w1", "w1"},
                                                       {"w1/.", "w1"},
                                                       {"w1//sub/", "w1/sub/"},
                                                       {".", "."},
                                                       {"./", "."},
                                                       {"/", "/"},
                                                       {"//x", "/x"},
                                                       {"a/../b", "a/../b"},
                                                       {".hidden/.x", ".hidden/.x"}};
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(withoutDotFolders(path), expected) << path;
}

TEST(PathRoutines, PathPatternsMatchComponentByComponent) {
  struct Case {
    const char* path;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"sub/x.txt", "sub/x.txt", true},
      {"sub/x.txt", "sub/*.txt", true},
      {"sub/deep/x.txt", "sub/*.txt", false}, // '*' stays within one folder
      {"sub/deep/x.txt", "sub/**/x.txt", true},
      {"sub/x.txt", "sub/**/x.txt", true}, // "**" may stand for no folder
      {"a/b/c/x.txt", "**/x.txt", true},
      {"x.txt", "**/x.txt", true},
      {"other/sub/x.txt", "sub/x.txt", false}, // anchored at the folder given
      {"docs/a/b.html", "docs/**", true},
      {"docs", "docs/**", true},
      {"sub/x?txt", "sub/x?txt", true},
      {"sub/x/txt", "sub/x?txt", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchesPathPattern(c.path, c.pattern), c.matches) << c.path << " " << c.pattern;
}

// Records each announced text format as "utf8 LF", "windows CR LF" and so on.
class TFormatRecorder : public TFilter {
public:
  // Keeps a reference to the caller's vector, which must outlive the filter.
  TFormatRecorder(std::unique_ptr<TFilter> next, std::vector<std::string>& formats)
      : TFilter(std::move(next)), formats_(formats) {}
  void setTextFormat(const TTextFormat& format) override {
    std::string name = format.utf8() ? "utf8" : "windows";
    name += format.lineBreak == "\n" ? " LF" : format.lineBreak == "\r" ? " CR" : " CR LF";
    formats_.push_back(name);
    TFilter::setTextFormat(format);
  }

private:
  std::vector<std::string>& formats_;
};

// With "Detect per file" each file's format is announced before it begins, from its first 64 KB,
// and the file still reaches the chain whole, in the usual chunks.
TEST(FileInput, DetectPerFileAnnouncesEachFilesFormat) {
  TempFolder t;
  // 65535 letters put the first byte of the two-byte character at the very end of the first 64 KB
  // and its second byte just behind. The half character must not make the file look like Windows
  // text.
  std::string big(65535, 'a');
  big += "\xC3\xA9"; // a character across the 64 KB mark
  big += std::string(40000, 'b') + "\n";
  // The accented letters in b-ansi are single bytes and so not UTF-8. The empty file comes out as
  // UTF-8 with CR LF, and the one with a NUL as Windows text.
  const std::vector<std::string> files = {
      t.write("a-utf8", "\xC3\xA9t\xC3\xA9\n"), t.write("b-ansi", "\xE9t\xE9\r\n"),
      t.write("c-empty", ""), t.write("d-big", big), t.write("e-nul", std::string("a\0b", 3))};
  TScriptedSink sink;
  RunResult result;
  std::vector<std::string> formats;
  auto input = std::make_unique<TFileInput>(
      std::make_unique<TFormatRecorder>(
          std::make_unique<TRecordingOutput>(result.output, &result.calls), formats),
      files, TFileInputOptions{});
  // Must be set before the run, since the format is worked out as each file is opened.
  input->setTextMode(TTextMode::Detect);
  input->attachProgress(&sink);
  input->run();
  // The big file's first line end lies beyond the 64 KB looked at.
  EXPECT_EQ(formats, (std::vector<std::string>{"utf8 LF", "windows CR LF", "utf8 CR LF",
                                               "utf8 CR LF", "windows CR LF"}));
  ASSERT_EQ(result.output.outputs.size(), 5u);
  EXPECT_EQ(result.output.outputs[3], big);
  EXPECT_EQ(result.output.outputs[1], "\xE9t\xE9\r\n");
  std::vector<std::string> bigWrites;
  bool inBig = false;
  for (const std::string& call : result.calls) {
    if (call.starts_with("setInputName:"))
      inBig = call.ends_with("d-big");
    else if (inBig && call.starts_with("write:"))
      bigWrites.push_back(call);
  }
  // 65535 + 2 + 40000 + 1 is 105538 bytes, which rounds up to 7 chunks. A different count would
  // mean that the part read for detection was passed on as one block or twice.
  EXPECT_EQ(bigWrites.size(), (big.size() + 16383) / 16384);
  EXPECT_EQ(bigWrites.front(), "write:16384");
}

} // namespace
} // namespace tessik
