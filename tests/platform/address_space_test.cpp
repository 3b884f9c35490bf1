#include "platform/address_space.h"
#include "support/temp_folder.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessik {
namespace {

// In a child process under a limit of 96 MB more than it has mapped: 40 threads that each
// allocate, all alive at once. Each would reserve an 8 MB stack and a 64 MB arena by default.
int fortyThreadsUnderALimit(bool fitted) {
  return testing::runInChild([fitted] {
    const std::uint64_t room = std::uint64_t{96} << 20;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(room);
    // Set on an unlimited process, left is what it has mapped: the limit goes on top.
    if (const std::optional<std::uint64_t> unlimited = addressSpaceLeft(); !unlimited) {
      rlimit probe{};
      probe.rlim_cur = probe.rlim_max = RLIM_INFINITY - 1;
      ::setrlimit(RLIMIT_AS, &probe);
      const std::uint64_t mapped = RLIM_INFINITY - 1 - addressSpaceLeft().value_or(0);
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(mapped + room);
    }
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
      return 3;
    if (fitted)
      setMemoryPolicy();
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    try {
      for (int i = 0; i < 40; ++i)
        threads.emplace_back([&] {
          void* held = std::malloc(4096);
          ++started;
          while (!release.load())
            std::this_thread::yield();
          std::free(held);
        });
    } catch (...) {
      release = true;
      for (std::thread& thread : threads)
        thread.join();
      return 1;
    }
    while (started.load() < 40)
      std::this_thread::yield();
    release = true;
    for (std::thread& thread : threads)
      thread.join();
    return 0;
  });
}

TEST(AddressSpace, ThreadsFitAFiniteLimitByDesign) {
  EXPECT_EQ(fortyThreadsUnderALimit(true), 0);
  // The same without: the stacks and arenas alone are far above the limit.
  EXPECT_NE(fortyThreadsUnderALimit(false), 0);
}

TEST(AddressSpace, NothingIsLeftToCountWithoutALimit) {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &limit), 0);
  if (limit.rlim_cur != RLIM_INFINITY)
    GTEST_SKIP() << "the tests run under a limit";
  EXPECT_FALSE(addressSpaceLeft().has_value());
}

} // namespace
} // namespace tessik
