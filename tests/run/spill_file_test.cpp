#include "run/spill_file.h"
#include "support/temp_folder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace tessik {
namespace {

std::string drained(TSpillFile& spill, int& error) {
  std::string out;
  spill.drain([&out](std::string_view text) { out += text; }, error);
  return out;
}

TEST(SpillFile, GivesBackWhatWasAddedInOrderAndEmpties) {
  TSpillFile spill;
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    const std::string piece(5000 + i * 997, static_cast<char>('a' + i % 26));
    ASSERT_TRUE(spill.append(piece));
    expected += piece;
  }
  int error = 0;
  EXPECT_EQ(drained(spill, error), expected);
  EXPECT_TRUE(spill.empty());
  ASSERT_TRUE(spill.append("again"));
  EXPECT_EQ(drained(spill, error), "again");
  EXPECT_EQ(error, 0);
}

TEST(SpillFile, APieceThatCannotBeWrittenWholeIsNotPartOfIt) {
  // The size limit stands for a full disk: the second piece fits only in part.
  const int code = testing::runInChild([] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{150000, 150000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TSpillFile spill;
    const std::string first(100000, 'a');
    if (!spill.append(first))
      return 2;
    if (spill.append(std::string(100000, 'b')))
      return 3;
    if (!spill.append("end"))
      return 4;
    int error = 0;
    return drained(spill, error) == first + "end" ? 0 : 5;
  });
  EXPECT_EQ(code, 0);
}

} // namespace
} // namespace tessik
