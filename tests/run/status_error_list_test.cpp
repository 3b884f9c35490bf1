#include "run/status_error_list.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

TEST(StatusErrorListTest, HundredErrorsAreListedThenTheLimitLine) {
  TStatusErrorList list;
  std::vector<std::string> lines;
  int grew = 0;
  for (int i = 1; i <= 101; ++i) {
    TStatusErrorList::Addition a = list.addErrorLine("error " + std::to_string(i));
    grew += a.firstError ? 1 : 0;
    lines.insert(lines.end(), a.lines.begin(), a.lines.end());
  }
  EXPECT_EQ(grew, 1);
  EXPECT_EQ(list.errorCount(), 101);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[99], "error 100");
  EXPECT_EQ(lines[100], "100 errors found - limit reached");
}

} // namespace
} // namespace tessik
