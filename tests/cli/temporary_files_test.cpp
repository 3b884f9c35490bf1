// The files the real program writes its results into before they take their names: a run
// killed midway leaves none behind, a later run removes those a killed run left where names were
// needed, and a folder that takes no new file is named with the file it keeps from being
// converted.

#include "program_runner.h"
#include "support/temp_folder.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace tessik {
namespace {

namespace fs = std::filesystem;
using testing::contains;
using testing::ProgramFolder;
using testing::ProgramResult;

// True once the process `pid` holds a file open in `folder` (through a name there or none).
bool writesIn(pid_t pid, const std::string& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.starts_with(folder + "/") && target.ends_with(" (deleted)"))
      return true;
  }
  return false;
}

TEST(TemporaryFiles, AKillMidwayThroughAConversionLeavesNothingBehind) {
  ProgramFolder folder;
  std::string text;
  for (int i = 0; i < 600000; ++i)
    text += "line " + std::to_string(i) + " of a file that takes a while\r\n";
  int killedMidway = 0;
  for (int round = 0; round < 5 && killedMidway == 0; ++round) {
    folder.write("big/data.txt", text);
    folder.write("big/small.txt", "small\r\n");
    const ProgramFolder::Started started = folder.startInBackground(
        {"--quiet", "--in-place", "--no-undo", "--jobs=2", "big", "/EDU", "/G"}, "run");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!writesIn(started.pid, folder.file("big")) &&
           std::chrono::steady_clock::now() < deadline &&
           fs::exists("/proc/" + std::to_string(started.pid) + "/fd"))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (writesIn(started.pid, folder.file("big"))) {
      ::kill(started.pid, SIGKILL);
      ++killedMidway;
    }
    folder.finish(started);
    EXPECT_EQ(testing::tempFilesIn(folder.file("big")), std::vector<std::string>{});
    const std::string after = folder.read("big/data.txt");
    std::string converted = text;
    std::erase(converted, '\r');
    EXPECT_TRUE(after == text || after == converted) << after.size();
  }
  EXPECT_GT(killedMidway, 0) << "every run ended before it could be killed";
}

TEST(TemporaryFiles, ALaterRunRemovesThoseOfARunThatWasKilledAndKeepsThoseInUse) {
  ProgramFolder folder;
  folder.write("w/a.txt", "a\r\n");
  // A killed run's file, no longer held by anyone; one a live run holds (locked); and files of
  // the user's whose names only look alike.
  folder.write("w/TSKdead01.TMP", "half a result");
  folder.write("w/TSKlive01.TMP", "being written");
  folder.write("w/TSK-notes.TMP", "mine");
  folder.write("w/TSK-ab12cd.TMP", "an earlier result an external program's run set aside");
  folder.write("w/sub/TSKdead02.TMP", "half");
  const int live = ::open(folder.file("w/TSKlive01.TMP").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  // A dry run writes nothing, so it removes nothing either.
  const ProgramResult dry = folder.run({"--dry-run", "w", "/EDU", "/G"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(folder.exists("w/TSKdead01.TMP"));

  const ProgramResult result = folder.run({"--in-place", "--no-undo", "w", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "Removed " + folder.file("w/TSKdead01.TMP") +
                                       ", a temporary file left by a run that was stopped"))
      << result.err;
  EXPECT_TRUE(contains(result.err, "Removed " + folder.file("w/sub/TSKdead02.TMP"))) << result.err;
  EXPECT_FALSE(contains(result.err, "TSKlive01")) << result.err;
  EXPECT_FALSE(folder.exists("w/TSKdead01.TMP"));
  EXPECT_FALSE(folder.exists("w/sub/TSKdead02.TMP"));
  EXPECT_EQ(folder.read("w/TSKlive01.TMP"), "being written");
  EXPECT_EQ(folder.read("w/TSK-notes.TMP"), "mine");
  EXPECT_TRUE(folder.exists("w/TSK-ab12cd.TMP"));
  EXPECT_EQ(folder.read("w/a.txt"), "a\n");
  ::close(live);
}

TEST(TemporaryFiles, AFolderThatTakesNoNewFileIsNamedWithTheFileItKeepsFromBeingConverted) {
  ProgramFolder folder;
  folder.write("locked/a.txt", "a\r\n");
  folder.write("open/b.txt", "b\r\n");
  folder.write(".io/in", "");
  for (const char* name : {"open", "open/b.txt", ".io"})
    ASSERT_EQ(::chmod(folder.file(name).c_str(), 0777), 0);
  ASSERT_EQ(::chmod(folder.file("locked").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  // Root creates files in any folder: the run is made by an ordinary user.
  const int code = testing::runInChild([&] {
    if (!testing::becomeUnprivileged())
      return 77;
    const ProgramResult result =
        folder.run({"--in-place", "--no-undo", "locked/a.txt", "open/b.txt", "/EDU", "/G"});
    if (result.status != 1)
      return 1;
    if (!contains(result.err, "Cannot write locked/a.txt: cannot create a file in locked/: " +
                                  std::string(std::strerror(EACCES))) ||
        contains(result.err, "TSK"))
      return 2;
    return contains(result.err, "1 processed, 0 skipped\nFinished with 1 error\n") ? 0 : 3;
  });
  if (code == 77)
    GTEST_SKIP() << "cannot give up root's powers here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(folder.read("locked/a.txt"), "a\r\n");
  EXPECT_EQ(folder.read("open/b.txt"), "b\n");
}

} // namespace
} // namespace tessik
