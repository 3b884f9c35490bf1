// Backups of the real program's in-place runs: a backup never replaces a file that is there, and
// a run never takes its own backups, or those of its earlier runs, for inputs.

#include "program_runner.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::contains;
using testing::ProgramFolder;
using testing::ProgramResult;

class Backups : public ::testing::Test {
protected:
  // The undo journal goes in the folder too (its home).
  ProgramResult run(const std::vector<std::string>& arguments) const {
    return folder.run(arguments);
  }

  ProgramFolder folder;
};

TEST_F(Backups, TheUsersOwnFileUnderTheBackupsNameIsKeptByASingleFileAndAFolderRun) {
  folder.write("w/a.txt", "one\r\ntwo\r\n");
  folder.write("w/a.txt.orig", "mine\r\n");

  const ProgramResult single = run({"--in-place", "--backup=.orig", "w/a.txt", "/EDU", "/G"});
  EXPECT_EQ(single.status, 0) << single.err;
  EXPECT_EQ(folder.read("w/a.txt"), "one\ntwo\n");
  EXPECT_EQ(folder.read("w/a.txt.orig"), "mine\r\n");
  EXPECT_EQ(folder.read("w/a.txt.orig.~1~"), "one\r\ntwo\r\n");
  EXPECT_TRUE(contains(single.err, "Kept the original of w/a.txt as w/a.txt.orig.~1~, since "
                                   "w/a.txt.orig is there already"))
      << single.err;
  const ProgramResult undo = run({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(folder.read("w/a.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(folder.read("w/a.txt.orig"), "mine\r\n");

  // Over the folder: neither the user's file nor the first run's backup is converted, and the
  // new backup takes the next number.
  folder.write("w/lone.orig", "no original beside it\r\n");
  const ProgramResult tree = run({"--in-place", "--backup=.orig", "w", "/EDU", "/G"});
  EXPECT_EQ(tree.status, 0) << tree.err;
  EXPECT_FALSE(contains(tree.err, "changed while it was converted")) << tree.err;
  EXPECT_EQ(folder.read("w/a.txt"), "one\ntwo\n");
  EXPECT_EQ(folder.read("w/a.txt.orig"), "mine\r\n");
  EXPECT_EQ(folder.read("w/a.txt.orig.~1~"), "one\r\ntwo\r\n");
  EXPECT_EQ(folder.read("w/a.txt.orig.~2~"), "one\r\ntwo\r\n");
  EXPECT_FALSE(folder.exists("w/a.txt.orig.orig"));
  EXPECT_FALSE(folder.exists("w/a.txt.orig.~1~.orig"));
  // A name with the suffix and no file it could be the backup of is a file like any other.
  EXPECT_EQ(folder.read("w/lone.orig"), "no original beside it\n");
  EXPECT_EQ(folder.read("w/lone.orig.orig"), "no original beside it\r\n");
}

TEST_F(Backups, ABackupNameTakenByAFolderOrALinkGetsTheNextNumberToo) {
  folder.write("a.txt", "a\r\n");
  folder.write("a.txt.bak/inside", "kept");
  folder.write("target", "the link's target");
  ASSERT_EQ(::symlink("target", folder.file("b.txt.bak").c_str()), 0);
  folder.write("b.txt", "b\r\n");
  const ProgramResult result =
      run({"--in-place", "--backup=.bak", "--no-undo", "a.txt", "b.txt", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("a.txt.bak/inside"), "kept");
  EXPECT_EQ(folder.read("a.txt.bak.~1~"), "a\r\n");
  EXPECT_EQ(folder.read("target"), "the link's target");
  EXPECT_EQ(folder.read("b.txt.bak.~1~"), "b\r\n");
  EXPECT_EQ(folder.read("b.txt"), "b\n");
}

} // namespace
} // namespace tessik
