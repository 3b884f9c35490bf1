// In-place runs of the real program leave a file whose result is the file itself as it was: the
// same inode, times and links, no backup, nothing to undo; test mode and new names still write.
// The results that are written get a new time unless the list keeps the original's.

#include "program_runner.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {
namespace {

using testing::contains;
using testing::ProgramFolder;
using testing::ProgramResult;

class UnchangedFiles : public ::testing::Test {
protected:
  // The undo journal goes in the folder too (its home).
  ProgramResult run(const std::vector<std::string>& arguments) const {
    return folder.run(arguments);
  }
  struct stat statOf(const std::string& name) const {
    struct stat info {};
    ::lstat(folder.file(name).c_str(), &info);
    return info;
  }
  void setOldTime(const std::string& name) const {
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.file(name).c_str(), times, 0), 0);
  }

  ProgramFolder folder;
};

TEST_F(UnchangedFiles, AFileThatNeedsNoChangeKeepsItsInodeTimeAndLinksAndGetsNoBackup) {
  folder.write("w/changed.txt", "one\r\ntwo\r\n");
  folder.write("w/same.txt", "one\ntwo\n");
  ASSERT_EQ(::link(folder.file("w/same.txt").c_str(), folder.file("twin.txt").c_str()), 0);
  setOldTime("w/same.txt");
  setOldTime("w/changed.txt");
  const struct stat before = statOf("w/same.txt");
  const struct stat changedBefore = statOf("w/changed.txt");

  const ProgramResult result = run({"--in-place", "--backup=.orig", "w", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "1 changed, 1 unchanged, 0 skipped\n")) << result.err;
  const struct stat after = statOf("w/same.txt");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(statOf("twin.txt").st_ino, before.st_ino);
  EXPECT_FALSE(folder.exists("w/same.txt.orig"));
  // The changed one is replaced, with its backup.
  EXPECT_EQ(folder.read("w/changed.txt"), "one\ntwo\n");
  EXPECT_NE(statOf("w/changed.txt").st_ino, changedBefore.st_ino);
  EXPECT_EQ(folder.read("w/changed.txt.orig"), "one\r\ntwo\r\n");

  // The journal holds the changed file alone, and the undo takes back just that.
  const ProgramResult runs = run({"--runs"});
  EXPECT_TRUE(contains(runs.out, "1 file,")) << runs.out;
  const ProgramResult undo = run({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(folder.read("w/changed.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(statOf("w/same.txt").st_ino, before.st_ino);
}

TEST_F(UnchangedFiles, TestModeAndNewNamesStillWriteTheirResults) {
  folder.write("same.txt", "one\n");
  const struct stat before = statOf("same.txt");
  ProgramResult result = run({"/T", "same.txt", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("same.txt.tSk"), "one\n");
  EXPECT_TRUE(contains(result.err, "1 processed, 0 skipped\n")) << result.err;

  ASSERT_EQ(::mkdir(folder.file("out").c_str(), 0755), 0);
  result = run({"--in-place", "--set", "changeBaseDir=1", "--set",
                "newBaseDir=" + folder.file("out"), "same.txt", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("out/same.txt"), "one\n");
  EXPECT_EQ(statOf("same.txt").st_ino, before.st_ino);
}

TEST_F(UnchangedFiles, ANewListGivesResultsANewTimeAndSlashNKeepsTheOriginals) {
  // A same-length replace: only the time tells make and backup tools that the file changed.
  folder.write("a.txt", "colour\n");
  setOldTime("a.txt");
  ProgramResult result = run({"--in-place", "--no-undo", "a.txt", "/S=ou", "/R=oo", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("a.txt"), "coloor\n");
  EXPECT_GT(statOf("a.txt").st_mtim.tv_sec, 1000000000);

  folder.write("a.txt", "colour\n");
  setOldTime("a.txt");
  result = run({"--in-place", "--no-undo", "/N", "a.txt", "/S=ou", "/R=oo", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(statOf("a.txt").st_mtim.tv_sec, 1000000000);

  // --print shows the choice, and a stored list keeps its own.
  result = run({"/S=ou", "/R=oo", "--print"});
  EXPECT_TRUE(contains(result.out, "Retain date/time: FALSE\n")) << result.out;
  ASSERT_EQ(run({"/N", "/S=ou", "/R=oo", "--save=keep.fll"}).status, 0);
  result = run({"/F=keep.fll", "--print"});
  EXPECT_TRUE(contains(result.out, "Retain date/time: TRUE\n")) << result.out;
  folder.write("a.txt", "colour\n");
  setOldTime("a.txt");
  result = run({"--in-place", "--no-undo", "/F=keep.fll", "a.txt", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("a.txt"), "coloor\n");
  EXPECT_EQ(statOf("a.txt").st_mtim.tv_sec, 1000000000);
}

} // namespace
} // namespace tessik
