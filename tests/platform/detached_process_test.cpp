/*
 * Starts programs through startDetached and checks what they receive or why they could not start.
 * Success is seen through a file the program writes, failure through the errno value returned.
 */
#include "platform/detached_process.h"
#include "support/desktop_sandbox.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessik {
namespace {

using testing::DesktopSandbox;

TEST(DetachedProcessTest, StartsInTheFolderGivenWithTheArgumentsWhole) {
  DesktopSandbox sandbox;
  const std::string record = sandbox.folder() / "record";
  const std::string program = sandbox.writeRecordingProgram("recorder", record);
  const std::string where = sandbox.folder().makeFolder("work place");
  ASSERT_EQ(startDetached({program, "one two", "", "$HOME"}, where), 0);
  // The program runs on its own after startDetached returns, so its record has to be waited for.
  ASSERT_TRUE(testing::waitForFile(record));
  // An empty argument leaves an empty line, and $HOME arrives literally because no shell expands
  // it.
  EXPECT_EQ(testing::readFile(record),
            "one two\n\n$HOME\nin " + where.substr(0, where.size() - 1) + "\n");
}

TEST(DetachedProcessTest, ReportsWhyAProgramDidNotStart) {
  DesktopSandbox sandbox;
  sandbox.usePrivatePath();
  const std::string text = sandbox.folder().write("bin/text", "no program\n");
  ::chmod(text.c_str(), 0755);
  const std::string closed = sandbox.folder().write("closed", "#!/bin/sh\n");
  ::chmod(closed.c_str(), 0644);
  EXPECT_EQ(startDetached({sandbox.folder() / "missing"}, ""), ENOENT);
  EXPECT_EQ(startDetached({"no-such-program"}, ""), ENOENT);
  EXPECT_EQ(startDetached({closed}, ""), EACCES);
  // This file may be executed but has neither a #! line nor a program format, and it is not handed
  // to a shell instead.
  EXPECT_EQ(startDetached({text}, ""), ENOEXEC);
  EXPECT_EQ(startDetached({"/bin/true"}, sandbox.folder() / "no folder"), ENOENT);
  EXPECT_EQ(startDetached({}, ""), ENOENT);
}

} // namespace
} // namespace tessik
