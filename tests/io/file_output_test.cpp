#include "engine/process_lines.h"
#include "engine/progress_sink.h"
#include "io/file_input.h"
#include "io/file_output.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Each case names only the output options it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace tessik {
namespace {

using testing::readFile;
using testing::tempFilesIn;
using testing::TempFolder;
using testing::unnamedFilesOpenIn;

using OutputOptions = TFileOutputOptions;

// Upper-cases ASCII letters, so a converted file differs from its original.
class TUpper : public TFilter {
public:
  using TFilter::TFilter;
  bool write(std::string_view chunk) override {
    out_.assign(chunk);
    for (char& c : out_)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return writeNext(out_);
  }

private:
  std::string out_;
};

// Notes, while the first chunk of each input passes, which temporary files exist in a folder.
class TTempProbe : public TFilter {
public:
  TTempProbe(std::unique_ptr<TFilter> next, std::string folder, std::vector<std::string>& seen)
      : TFilter(std::move(next)), folder_(std::move(folder)), seen_(seen) {}
  bool write(std::string_view chunk) override {
    for (const std::string& name : tempFilesIn(folder_))
      seen_.push_back(name);
    for (const std::string& name : unnamedFilesOpenIn(folder_))
      seen_.push_back(name);
    return writeNext(chunk);
  }

private:
  std::string folder_;
  std::vector<std::string>& seen_;
};

class TCancellingSink : public TSilentProgressSink {
public:
  void showFileProgress() override {
    if (filePercent > 0 && filePercent < 100)
      cancel();
  }
};

std::unique_ptr<TFilter> fileOutput(const OutputOptions& o) {
  return std::make_unique<TFileOutput>(nullptr, o);
}

// The entries are handled in one run with the same options; errors and counts are left in the
// caller's sink.
void convert(TProgressSink& sink, std::vector<std::string> entries, const OutputOptions& o = {}) {
  TFileInput input(std::make_unique<TUpper>(fileOutput(o)), std::move(entries),
                   TFileInputOptions{});
  input.attachProgress(&sink);
  input.run();
}

// The mask keeps the set-ID and sticky bits along with the permissions. A path that cannot be
// examined gives 0, which differs from the modes expected here.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FileOutput, PlainRunReplacesTheOriginalKeepingItsMode) {
  TempFolder t;
  const std::string a = t.write("a.txt", "hello\r\nworld");
  // 50000 bytes take four chunks, so the parts must also be joined correctly.
  const std::string big = t.write("big.txt", std::string(50000, 'q'));
  ASSERT_EQ(chmod(a.c_str(), 0640), 0);
  ASSERT_EQ(chmod(big.c_str(), 0755), 0);
  TSilentProgressSink sink;
  convert(sink, {a, big});
  EXPECT_EQ(readFile(a), "HELLO\r\nWORLD");
  EXPECT_EQ(readFile(big), std::string(50000, 'Q'));
  EXPECT_EQ(modeOf(a), 0640u);
  EXPECT_EQ(modeOf(big), 0755u);
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
  EXPECT_EQ(t.names(), (std::vector<std::string>{"a.txt", "big.txt"}));
  EXPECT_EQ(sink.filesProcessed, 2);
  EXPECT_TRUE(sink.errors.empty());
}

TEST(FileOutput, ALinkedInputReplacesTheFileItPointsTo) {
  TempFolder t;
  const std::string real = t.write("data/real.txt", "real");
  const std::string link = t / "link.txt";
  ASSERT_EQ(symlink("data/real.txt", link.c_str()), 0);
  TSilentProgressSink sink;
  convert(sink, {link});
  struct stat st;
  // lstat looks at the link itself, where stat would follow it. A result moved over the link's own
  // path would have turned it into an ordinary file.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readFile(real), "REAL");
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
  EXPECT_TRUE(tempFilesIn(t / "data").empty());
}

TEST(FileOutput, OwnerAndGroupAreKept) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root may give a file to another owner";
  TempFolder t;
  const std::string a = t.write("a.txt", "x");
  ASSERT_EQ(chown(a.c_str(), 65534, 65534), 0);
  // The mode is set after the owner, because chown may clear the set-group-ID bit.
  ASSERT_EQ(chmod(a.c_str(), 02755), 0);
  TSilentProgressSink sink;
  convert(sink, {a});
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 02755u);
}

TEST(FileOutput, TestModeWritesBesideTheOriginalEachRun) {
  TempFolder t;
  const std::string a = t.write("a.txt", "one");
  TSilentProgressSink sink;
  convert(sink, {a}, {.testMode = true});
  EXPECT_EQ(readFile(a), "one");
  EXPECT_EQ(readFile(a + ".tSk"), "ONE");
  testing::writeFile(a, "second");
  // The second run replaces the earlier .tSk file rather than adding to it or making another one.
  convert(sink, {a}, {.testMode = true});
  EXPECT_EQ(readFile(a + ".tSk"), "SECOND");
  EXPECT_EQ(t.names(), (std::vector<std::string>{"a.txt", "a.txt.tSk"}));
}

TEST(FileOutput, TargetNames) {
  // input is the file being read and output the name the chain asks for; they differ when an input
  // is split into pieces.
  struct Case {
    const char* name;
    OutputOptions options;
    const char* input;
    const char* output;
    const char* target;
  };
  // A new extension gets its dot if it lacks one and replaces what follows the last dot of the
  // name itself. Dots in folders and a leading dot do not count, so ".profile" becomes
  // ".profile.bak". An empty extension leaves the dot: "b.c" gives "b.". A piece number stays
  // behind the new extension and .tSk goes last, so "/t/a.txt.1000" becomes "/o/a.htm.1000.tSk".
  const Case cases[] = {
      {"plain", {}, "/t/a.txt", "/t/a.txt", "/t/a.txt"},
      {"extension",
       {.changeExtension = true, .newExtension = "txt"},
       "/a/report.doc",
       "/a/report.doc",
       "/a/report.txt"},
      {"dot only in the folder",
       {.changeExtension = true, .newExtension = ".txt"},
       "/my.dir/readme",
       "/my.dir/readme",
       "/my.dir/readme.txt"},
      {"hidden file",
       {.changeExtension = true, .newExtension = ".bak"},
       "/h/.profile",
       "/h/.profile",
       "/h/.profile.bak"},
      {"empty extension",
       {.changeExtension = true, .newExtension = ""},
       "/a/b.c",
       "/a/b.c",
       "/a/b."},
      {"test mode and extension",
       {.testMode = true, .changeExtension = true, .newExtension = ".htm"},
       "/t/a.txt",
       "/t/a.txt",
       "/t/a.htm.tSk"},
      {"new folder",
       {.changeBaseDir = true, .newBaseDir = "/out"},
       "/t/sub/a.txt",
       "/t/sub/a.txt",
       "/out/a.txt"},
      {"piece", {}, "/t/a.txt", "/t/a.txt.001", "/t/a.txt.001"},
      {"piece with extension",
       {.changeExtension = true, .newExtension = "htm"},
       "/t/a.txt",
       "/t/a.txt.002",
       "/t/a.htm.002"},
      {"piece, extension, folder, test mode",
       {.testMode = true,
        .changeExtension = true,
        .newExtension = "htm",
        .changeBaseDir = true,
        .newBaseDir = "/o/"},
       "/t/a.txt",
       "/t/a.txt.1000",
       "/o/a.htm.1000.tSk"},
      {"a real name with digits",
       {.changeExtension = true, .newExtension = "htm"},
       "/t/data.001",
       "/t/data.001",
       "/t/data.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFileOutput output(nullptr, c.options);
    // Needed first, because a piece number is recognised by comparison with the input name:
    // "a.txt.002" from "a.txt" keeps its 002, while "data.001" read under that very name loses it
    // as an ordinary extension.
    output.setInputName(c.input);
    EXPECT_EQ(output.targetName(c.output), c.target);
  }
}

TEST(FileOutput, NewExtensionAndNewFolderLeaveTheOriginal) {
  TempFolder t;
  const std::string a = t.write("sub/report.doc", "text");
  const std::string out = t.makeFolder("out");
  std::vector<std::string> tempsSeen;
  TSilentProgressSink sink;
  TFileInput input(std::make_unique<TTempProbe>(fileOutput({.changeExtension = true,
                                                            .newExtension = "txt",
                                                            .changeBaseDir = true,
                                                            .newBaseDir = t / "out"}),
                                                t / "sub", tempsSeen),
                   {a}, TFileInputOptions{});
  input.attachProgress(&sink);
  input.run();
  EXPECT_EQ(readFile(a), "text");
  EXPECT_EQ(readFile(out + "report.txt"), "text");
  // The temporary file was made beside the input, without a name while it was written, then
  // moved.
  ASSERT_EQ(tempsSeen.size(), 1u);
  EXPECT_TRUE(tempsSeen[0].starts_with("#"));
  EXPECT_TRUE(tempFilesIn(t / "sub").empty());
  EXPECT_EQ(t.names("out"), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(modeOf(out + "report.txt"), modeOf(a));
}

TEST(FileOutput, RetainDateCopiesTheModificationTimeExactly) {
  TempFolder t;
  const std::string a = t.write("a.txt", "a");
  const std::string b = t.write("b.txt", "b");
  // UTIME_OMIT leaves the access time alone. The nanoseconds are not a round number, so a copy
  // made in seconds or microseconds would be noticed.
  const timespec old[2] = {{0, UTIME_OMIT}, {1000000001, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), old, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, b.c_str(), old, 0), 0);
  TSilentProgressSink sink;
  convert(sink, {a}, {.retainDate = true});
  convert(sink, {b});
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000001);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
  // The second file was converted without retainDate and must carry the time of the run.
  ASSERT_EQ(stat(b.c_str(), &st), 0);
  EXPECT_GT(st.st_mtim.tv_sec, 1000000001);
  EXPECT_EQ(readFile(a), "A");
}

TEST(FileOutput, FileSizeLimitLeavesEveryOriginalIntact) {
  TempFolder t;
  const std::string small = t.write("1.txt", std::string(3000, 's'));
  const std::string big = t.write("2.txt", std::string(200000, 'b'));
  const std::string limitSized = t.write("3.txt", std::string(65536, 'l'));
  const std::string after = t.write("4.txt", "after");
  const int code = testing::runInChild([&] {
    // Going past the size limit raises SIGXFSZ, which ends a process by default; ignored, the
    // write fails with an error the output can report. The limit applies to the whole process, so
    // it is set in a child.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{65536, 65536};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return 10;
    TSilentProgressSink sink;
    // With a limit of 65536 bytes, 3000 fits, 200000 fails and exactly 65536 still fits. The last
    // file shows that the run goes on, which makes three processed.
    convert(sink, {small, big, limitSized, after}, {.retainDate = true});
    if (sink.errors != std::vector<std::string>{"Cannot write file " + big + ": File too large"})
      return 11;
    return sink.filesProcessed == 3 ? 0 : 12;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readFile(small), std::string(3000, 'S'));
  EXPECT_EQ(readFile(big), std::string(200000, 'b'));
  EXPECT_EQ(readFile(limitSized), std::string(65536, 'L'));
  EXPECT_EQ(readFile(after), "AFTER");
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
}

TEST(FileOutput, AFailedFlushAtTheEndOfAnInputLeavesNothingBehind) {
  // A line filter holds a last line without line end until endOfFile; when writing it fails,
  // the output never hears of that input's end.
  TempFolder t;
  const std::string oneLine = t.write("1.txt", std::string(100000, 'x'));
  const std::string next = t.write("2.txt", "next\n");
  const int code = testing::runInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{65536, 65536};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return 10;
    TSilentProgressSink sink;
    // The single line of 100000 bytes is held back until the input ends, so the limit is not hit
    // during the normal writes but in that late one. The second file must then start cleanly and
    // be the one counted.
    TFileInput input(std::make_unique<TProcessLines>(fileOutput({})), {oneLine, next},
                     TFileInputOptions{});
    input.attachProgress(&sink);
    input.run();
    if (sink.errors !=
        std::vector<std::string>{"Cannot write file " + oneLine + ": File too large"})
      return 11;
    return sink.filesProcessed == 1 ? 0 : 12;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readFile(oneLine), std::string(100000, 'x'));
  EXPECT_EQ(readFile(next), "next\n");
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
}

TEST(FileOutput, AResultThatCannotBePutInPlaceIsReported) {
  TempFolder t;
  const std::string a = t.write("a.txt", "keep");
  TSilentProgressSink sink;
  // The target folder does not exist, but the temporary file is made beside the input, so writing
  // succeeds and the move fails. The error names the target, and the temporary file must be
  // removed.
  convert(sink, {a, t.write("b.txt", "b")}, {.changeBaseDir = true, .newBaseDir = t / "none"});
  EXPECT_EQ(sink.errors, (std::vector<std::string>{
                             "Cannot write file " + t / "none/a.txt: No such file or directory",
                             "Cannot write file " + t / "none/b.txt: No such file or directory"}));
  EXPECT_EQ(sink.filesProcessed, 0);
  EXPECT_EQ(readFile(a), "keep");
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
}

TEST(FileOutput, CancelledMidFileLeavesTheOriginalUntouched) {
  TempFolder t;
  const std::string content(100000, 'c');
  const std::string a = t.write("a.txt", content);
  const std::string b = t.write("b.txt", "b");
  TCancellingSink sink;
  // The cancel comes after the first chunk of a.txt, when part of the result is already written.
  // b.txt is not started, so it stays in lower case.
  convert(sink, {a, b});
  EXPECT_EQ(readFile(a), content);
  EXPECT_EQ(readFile(b), "b");
  EXPECT_TRUE(tempFilesIn(t.path()).empty());
}

TEST(FileOutput, AFolderWithoutWritePermissionIsReportedAndTheRunGoesOn) {
  TempFolder t;
  const std::string ro = t.write("ro/a.txt", "a");
  const std::string rw = t.write("rw/b.txt", "b");
  ASSERT_EQ(chmod(t.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((t / "ro").c_str(), 0555), 0);
  ASSERT_EQ(chmod(ro.c_str(), 0644), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown((t / "rw").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(rw.c_str(), 65534, 65534), 0);
  }
  // Root writes into any folder, so the run is made by an ordinary user.
  const int code = testing::runInChild([&] {
    if (!testing::becomeUnprivileged())
      return 77;
    TSilentProgressSink sink;
    convert(sink, {ro, rw});
    if (sink.errors !=
        std::vector<std::string>{"Cannot write " + ro + ": cannot create a file in " + t / "ro/" +
                                 ": " + std::strerror(EACCES)})
      return 1;
    return sink.filesProcessed == 1 && sink.filesSkipped == 0 ? 0 : 2;
  });
  if (code == 77)
    GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readFile(ro), "a");
  EXPECT_EQ(readFile(rw), "B");
}

TEST(FileOutput, AFolderNobodyMayWriteIsReportedAlsoForRoot) {
  // Nobody, root included, creates files in /proc; its files can still be read.
  if (readFile("/proc/version").empty())
    GTEST_SKIP() << "no /proc";
  TempFolder t;
  const std::string b = t.write("b.txt", "b");
  TSilentProgressSink sink;
  convert(sink, {"/proc/version", b});
  EXPECT_EQ(sink.errors, std::vector<std::string>{
                             "Cannot write /proc/version: cannot create a file in /proc/: " +
                             std::string(std::strerror(ENOENT))});
  EXPECT_EQ(sink.filesProcessed, 1);
  EXPECT_EQ(readFile(b), "B");
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

TEST(FileOutput, TwoHardLinkedNamesInOneRunEachGetAResultWhileResultsWaitInAGroup) {
  // The second name's claim on the file must not wait for the first's result, which waits to be
  // placed with others.
  TempFolder t;
  const std::string a = t.write("a.txt", "one\r\n");
  const std::string b = t / "b.txt";
  ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
  const std::string c = t.write("c.txt", "two\r\n");
  TSilentProgressSink sink;
  convert(sink, {a, b, c});
  EXPECT_EQ(readFile(a), "ONE\r\n");
  EXPECT_EQ(readFile(b), "ONE\r\n");
  EXPECT_EQ(readFile(c), "TWO\r\n");
  EXPECT_EQ(sink.filesProcessed, 3);
  EXPECT_TRUE(sink.errors.empty());
}

} // namespace
} // namespace tessik
