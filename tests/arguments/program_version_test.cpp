#include "arguments/program_version.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

TEST(ProgramVersionTest, TheAboutLineNamesTheVersion) {
  EXPECT_EQ(aboutLine(), "Tessik v" + std::string(programVersion()));
  EXPECT_FALSE(programVersion().empty());
}

} // namespace
} // namespace tessik
