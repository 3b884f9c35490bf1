/*
 * Checks how whole files are read into memory and which paths may be saved over, using real files,
 * links, pipes and devices. readListFile and saveTargetProblem answer with a reason that is empty
 * on success, while readWholeFile answers with a bool and fills a problem record. The pipe test
 * needs a second thread, because reader and writer have to run at the same time.
 */
#include "platform/list_file.h"
#include "platform/write_all.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessik {
namespace {

using testing::TempFolder;

TEST(ListFile, ReadsARegularFileWhole) {
  TempFolder t;
  // The explicit length keeps what follows the NUL: 5 + 3 + 1 + 6 = 15 bytes. Built from the bare
  // literal, the string would end after "two".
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
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((t / "pipe").c_str(), 0600), 0);
  const std::string huge = t.write("huge", "");
  // One byte over the limit is the smallest size that must be refused. Resizing spares the test
  // from writing the bytes itself.
  std::filesystem::resize_file(huge, kMaxListFileSize + 1);
  struct Row {
    std::string path;
    std::string reason;
    // Stays 0 when the refusal is a rule of the reader and not a failed system call.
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
    // Starts at -1 so that the rows expecting 0 prove the value was written.
    int error = -1;
    EXPECT_EQ(readListFile(row.path, text, &error), row.reason);
    EXPECT_EQ(error, row.systemError);
    EXPECT_EQ(text, "");
  }
}

// Without the regular-file rule a pipe is read to its end, and /dev/zero ends at its first NUL.
TEST(WholeFile, PipesAndDevicesAreReadWhenAllowed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // More than a Linux pipe holds by default (65536 bytes), so the writer blocks until the reader
  // drains it; on a single thread this would deadlock.
  const std::string sent(100000, 'p');
  std::thread writer([&] {
    int error = 0;
    EXPECT_TRUE(writeAll(fds[1], sent, error));
    // Closing the write end gives the reader its end of file.
    close(fds[1]);
  });
  std::string text;
  TWholeFileProblem problem;
  EXPECT_TRUE(readWholeFile("/dev/fd/" + std::to_string(fds[0]), text, {}, problem));
  writer.join();
  close(fds[0]);
  EXPECT_EQ(text, sent);
  EXPECT_TRUE(readWholeFile("/dev/zero", text, {.upToNul = true}, problem));
  EXPECT_EQ(text, "");
}

TEST(WholeFile, UpToNulAndTheLimit) {
  TempFolder t;
  const std::string path = t.write("bytes", std::string("abc\0def", 7));
  std::string text;
  TWholeFileProblem problem;
  EXPECT_TRUE(readWholeFile(path, text, {.upToNul = true}, problem));
  EXPECT_EQ(text, "abc");
  // The limit is inclusive: 7 bytes pass a limit of 7 and fail a limit of 6.
  EXPECT_TRUE(readWholeFile(path, text, {.maxSize = 7}, problem));
  EXPECT_EQ(text.size(), 7u);
  EXPECT_FALSE(readWholeFile(path, text, {.maxSize = 6}, problem));
  EXPECT_TRUE(problem.tooLarge);
  // Tells a file that was opened and found too large from one that could not be opened.
  EXPECT_TRUE(problem.opened);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(readWholeFile(t / "missing", text, {}, problem));
  EXPECT_FALSE(problem.opened);
  EXPECT_EQ(problem.systemError, ENOENT);
}

TEST(ListFile, OnlyAbsentNamesAndRegularFilesTakeASave) {
  TempFolder t;
  const std::string file = t.write("a.fll", "x");
  ASSERT_EQ(mkfifo((t / "pipe").c_str(), 0600), 0);
  // A relative link target is resolved from the link's own folder, so this names the pipe made
  // above.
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
