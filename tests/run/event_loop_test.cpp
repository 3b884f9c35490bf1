#include "run/event_loop.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace tessik {
namespace {

using namespace std::chrono_literals;

TEST(EventLoopTest, TasksRunOnTheLoopsThreadInTheOrderPosted) {
  TEventLoop loop;
  std::string order;
  bool allOnLoop = true;
  std::thread poster([&] {
    for (char c : std::string("abc"))
      loop.post([&, c] {
        allOnLoop = allOnLoop && loop.isCurrent();
        order.push_back(c);
      });
    loop.post([&] { loop.quit(); });
  });
  loop.exec();
  poster.join();
  EXPECT_EQ(order, "abc");
  EXPECT_TRUE(allOnLoop);
  EXPECT_TRUE(loop.isCurrent());
}

TEST(EventLoopTest, TimersFireInTheirOrderAndACancelledOneNever) {
  TEventLoop loop;
  std::string fired;
  loop.postAfter(20ms, [&] {
    fired += "late";
    loop.quit();
  });
  const auto cancelled = loop.postAfter(1ms, [&] { fired += "cancelled "; });
  loop.postAfter(0ms, [&] { fired += "first "; });
  loop.cancelTimer(cancelled);
  loop.exec();
  EXPECT_EQ(fired, "first late");
}

TEST(EventLoopTest, AWatchedDescriptorIsReadOnTheLoop) {
  TEventLoop loop;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  std::string read;
  loop.watch(pipeFds[0], [&] {
    char bytes[8];
    const ssize_t n = ::read(pipeFds[0], bytes, sizeof bytes);
    read.append(bytes, static_cast<std::size_t>(n > 0 ? n : 0));
    loop.quit();
  });
  std::thread writer([&] { ASSERT_EQ(::write(pipeFds[1], "x", 1), 1); });
  loop.exec();
  writer.join();
  EXPECT_EQ(read, "x");
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST(EventLoopTest, QuitLeavesTheRestForTheNextExec) {
  TEventLoop loop;
  std::string order;
  loop.post([&] {
    order += "a";
    loop.quit();
  });
  loop.post([&] {
    order += "b";
    loop.quit();
  });
  loop.exec();
  EXPECT_EQ(order, "a");
  loop.exec();
  EXPECT_EQ(order, "ab");
}

} // namespace
} // namespace tessik
