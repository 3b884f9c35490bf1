#include "platform/list_file.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {
namespace {

using testing::TempFolder;

TEST(ListFile, ReadsARegularFileWhole) {
  TempFolder t;
  const std::string bytes("one\r\ntwo\0three\n", 15);
  const std::string path = t.write("list.txt", bytes);
  std::string text = "old";
  EXPECT_EQ(readListFile(path, text), "");
  EXPECT_EQ(text, bytes);
  ASSERT_EQ(symlink(path.c_str(), (t / "link.txt").c_str()), 0);
  EXPECT_EQ(readListFile(t / "link.txt", text), "");
  EXPECT_EQ(text, bytes);
}

TEST(ListFile, DevicesPipesFoldersAndHugeFilesAreRefusedAtOnce) {
  TempFolder t;
  ASSERT_EQ(mkfifo((t / "pipe").c_str(), 0600), 0);
  const std::string huge = t.write("huge", "");
  std::filesystem::resize_file(huge, kMaxListFileSize + 1);
  struct Row {
    std::string path;
    std::string reason;
    int systemError;
  };
  const Row rows[] = {
      {t / "pipe", "not a regular file", 0},
      {"/dev/zero", "not a regular file", 0},
      {huge, "larger than 64 MB, too large for a list file", 0},
      {t.path(), std::strerror(EISDIR), EISDIR},
      {t / "missing", std::strerror(ENOENT), ENOENT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    std::string text = "old";
    int error = -1;
    EXPECT_EQ(readListFile(row.path, text, &error), row.reason);
    EXPECT_EQ(error, row.systemError);
    EXPECT_EQ(text, "");
  }
}

TEST(ListFile, OnlyAbsentNamesAndRegularFilesTakeASave) {
  TempFolder t;
  const std::string file = t.write("a.fll", "x");
  ASSERT_EQ(mkfifo((t / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("pipe", (t / "to-pipe").c_str()), 0);
  ASSERT_EQ(symlink("a.fll", (t / "to-file").c_str()), 0);
  EXPECT_EQ(saveTargetProblem(file), "");
  EXPECT_EQ(saveTargetProblem(t / "new.fll"), "");
  EXPECT_EQ(saveTargetProblem(t / "to-file"), "");
  EXPECT_EQ(saveTargetProblem(t / "pipe"), "not a regular file");
  EXPECT_EQ(saveTargetProblem(t / "to-pipe"), "not a regular file");
  EXPECT_EQ(saveTargetProblem("/dev/null"), "not a regular file");
  EXPECT_EQ(saveTargetProblem(t.path()), std::strerror(EISDIR));
}

} // namespace
} // namespace tessik
