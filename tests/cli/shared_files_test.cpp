// The real program over files that other runs and other programs use at the same time: runs take
// turns on each file, and what another program writes is never lost.

#include "program_runner.h"

#include <gtest/gtest.h>
#include <iostream>
#include <random>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

TEST(SharedFiles, TwoRunsOverOneFolderEachConvertTheOthersResult) {
  // With the undo journal on, which keeps each replaced original under a second name.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ProgramFolder folder;
    for (int f = 0; f < 300; ++f)
      folder.write("d/f" + std::to_string(f) + ".txt", "line " + std::to_string(f) + "\n");
    const auto a = folder.startInBackground({"--quiet", "--in-place", "d", "/AS=A", "/G"}, "a");
    const auto b = folder.startInBackground({"--quiet", "--in-place", "d", "/AS=B", "/G"}, "b");
    const ProgramResult first = folder.finish(a), second = folder.finish(b);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    int apart = 0;
    for (int f = 0; f < 300; ++f) {
      const std::string line = "line " + std::to_string(f) + "\n";
      const std::string text = folder.read("d/f" + std::to_string(f) + ".txt");
      if (text != "AB" + line && text != "BA" + line && ++apart <= 3)
        ADD_FAILURE() << "f" << f << ".txt holds " << text;
    }
    EXPECT_EQ(apart, 0);
  }
}

} // namespace
} // namespace tessik
