#include "platform/file_lock.h"
#include "platform/file_stamp.h"
#include "support/temp_folder.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace tessik {
namespace {

using testing::TempFolder;

TEST(FileLock, ASecondHolderWaitsUntilTheFirstLetsGo) {
  TempFolder t;
  const std::string path = t.write("a.txt", "a");
  TFileLock first;
  ASSERT_EQ(first.lock(path, {}, {}), TFileLock::Outcome::Locked);
  // Another lock (another open file, as another process has) must wait: here it is stopped at
  // the first wait, after being told.
  TFileLock second;
  int told = 0;
  EXPECT_EQ(second.lock(
                path, [&] { ++told; }, [] { return true; }),
            TFileLock::Outcome::Stopped);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(second.isLocked());
  first.unlock();
  EXPECT_EQ(second.lock(
                path, [&] { ++told; }, [] { return true; }),
            TFileLock::Outcome::Locked);
  EXPECT_EQ(told, 1);
}

TEST(FileLock, AfterTheHolderReplacedTheFileTheNewFileIsLocked) {
  TempFolder t;
  const std::string path = t.write("a.txt", "old");
  TFileLock first;
  ASSERT_EQ(first.lock(path, {}, {}), TFileLock::Outcome::Locked);
  TFileLock second;
  bool replaced = false;
  // While waiting, the holder puts its result in place and lets go.
  const auto stop = [&] {
    if (!replaced) {
      const std::string result = t.write("result.tmp", "new");
      std::filesystem::rename(result, path);
      first.unlock();
      replaced = true;
    }
    return false;
  };
  EXPECT_EQ(second.lock(path, {}, stop), TFileLock::Outcome::Locked);
  // The lock is on the file the name now names: a third locker must wait for it.
  TFileLock third;
  EXPECT_EQ(third.lock(path, {}, [] { return true; }), TFileLock::Outcome::Stopped);
}

TEST(FileLock, ALockOnAnOpenFileOutlivesItsDescriptor) {
  TempFolder t;
  const std::string path = t.write("a.txt", "a");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  TFileLock first;
  ASSERT_EQ(first.lock(fd, {}, {}), TFileLock::Outcome::Locked);
  ::close(fd);
  // The input may be closed before its result is placed: the lock still holds.
  TFileLock second;
  int told = 0;
  EXPECT_EQ(second.lock(
                path, [&] { ++told; }, [] { return true; }),
            TFileLock::Outcome::Stopped);
  EXPECT_EQ(told, 1);
  first.unlock();
  EXPECT_EQ(second.lock(path, {}, [] { return true; }), TFileLock::Outcome::Locked);
  EXPECT_EQ(first.lock(-1, {}, {}), TFileLock::Outcome::NotLocked);
}

TEST(FileLock, NothingToLockForMissingFilesAndPipes) {
  TempFolder t;
  ASSERT_EQ(mkfifo((t / "pipe").c_str(), 0600), 0);
  TFileLock lock;
  EXPECT_EQ(lock.lock(t / "missing", {}, {}), TFileLock::Outcome::NotLocked);
  EXPECT_EQ(lock.lock(t / "pipe", {}, {}), TFileLock::Outcome::NotLocked);
  EXPECT_FALSE(lock.isLocked());
}

TEST(FileStamp, ChangesWithTheFileItsSizeAndItsTime) {
  TempFolder t;
  const std::string path = t.write("a.txt", "text");
  const auto before = TFileStamp::of(path);
  ASSERT_TRUE(before);
  EXPECT_EQ(TFileStamp::of(path), before);
  t.write("other.txt", "text");
  const auto other = TFileStamp::of(t / "other.txt");
  EXPECT_NE(other, before);
  std::filesystem::resize_file(path, 2);
  EXPECT_NE(TFileStamp::of(path), before);
  std::filesystem::resize_file(path, 4);
  // Same size again, a later time.
  const timespec times[2] = {{0, UTIME_OMIT}, {before->modified.tv_sec + 10, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_NE(TFileStamp::of(path), before);
  std::filesystem::remove(path);
  EXPECT_FALSE(TFileStamp::of(path));
}

TEST(FileStamp, TellsLaterWritesApartOnceTheClockHasMovedPastIt) {
  timespec now{};
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME_COARSE, &now), 0);
  const auto writtenAt = [](timespec time) {
    TFileStamp stamp;
    stamp.modified = time;
    return stamp;
  };
  // Written in the present tick: another write now would get the same time.
  EXPECT_FALSE(writtenAt(now).tellsLaterWritesApart());
  EXPECT_TRUE(writtenAt({now.tv_sec - 2, now.tv_nsec}).tellsLaterWritesApart());
  // Far ahead: a clock of its own, which no wait can pass.
  EXPECT_TRUE(writtenAt({now.tv_sec + 3600, 0}).tellsLaterWritesApart());
  TFileStamp::awaitClockTick();
  EXPECT_TRUE(writtenAt(now).tellsLaterWritesApart());
}

} // namespace
} // namespace tessik
