#include "platform/write_watch.h"
#include "support/temp_folder.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace tessik {
namespace {

using testing::TempFolder;

TEST(WriteWatch, SeesAWriterThatOpensWhileItWatchesAndLetsItGoOnWhenItEnds) {
  TempFolder t;
  const std::string path = t.write("a.txt", "text");
  const auto stamp = TFileStamp::of(path);
  ASSERT_TRUE(stamp);
  auto watch = std::make_unique<TWriteWatch>(path);
  if (!watch->leased())
    GTEST_SKIP() << "no leases on this file system";
  EXPECT_TRUE(watch->isStill(*stamp));
  EXPECT_TRUE(watch->untouchedSince(*stamp));
  std::atomic<bool> opened{false};
  std::thread writer([&] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    opened = true;
    EXPECT_EQ(::write(fd, "!", 1), 1);
    ::close(fd);
  });
  // The writer has not written a byte, but its open is seen at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (watch->untouchedSince(*stamp) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(watch->untouchedSince(*stamp));
  EXPECT_FALSE(opened.load());
  watch.reset();
  writer.join();
  EXPECT_EQ(testing::readFile(path), "text!");
}

TEST(WriteWatch, AFileOpenForWritingChangedOrGoneIsNotStill) {
  TempFolder t;
  const std::string path = t.write("a.txt", "text");
  const auto stamp = TFileStamp::of(path);
  ASSERT_TRUE(stamp);
  EXPECT_TRUE(TWriteWatch(path).isStill(*stamp));
  if (TWriteWatch(path).leased()) {
    // Nothing written yet, but a write may come at any moment.
    const int writer = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(TWriteWatch(path).isStill(*stamp));
    ::close(writer);
    EXPECT_TRUE(TWriteWatch(path).isStill(*stamp));
  }
  t.write("a.txt", "TEXT");
  EXPECT_FALSE(TWriteWatch(path).isStill(*stamp));
  ::unlink(path.c_str());
  EXPECT_FALSE(TWriteWatch(path).isStill(*stamp));
}

} // namespace
} // namespace tessik
