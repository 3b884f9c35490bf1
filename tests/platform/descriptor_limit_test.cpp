#include "platform/descriptor_limit.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tessik {
namespace {

// The size of this process's table of descriptors, as the system reports it.
std::size_t descriptorTableSize() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("FDSize:"))
      return std::stoul(line.substr(7));
  return 0;
}

TEST(DescriptorLimit, RaisingItGrowsTheTableOnceForEveryFileARunHolds) {
  if (descriptorTableSize() == 0)
    GTEST_SKIP() << "no /proc";
  // In a process of its own, with one thread, as a program starts.
  const int code = testing::runInChild([] {
    raiseDescriptorLimit();
    const std::size_t wanted = std::min<std::size_t>(descriptorLimit(), 8192);
    return descriptorTableSize() >= wanted ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

} // namespace
} // namespace tessik
