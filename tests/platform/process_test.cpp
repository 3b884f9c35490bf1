/*
 * Checks how a command line is split into words and how the resulting program is run and its end
 * reported. runProgram puts no shell around the command, so tests that want shell features start
 * sh themselves.
 */
#include "platform/process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using Words = std::vector<std::string>;

TEST(CommandLine, SplitsAsAShellSplitsWords) {
  struct Case {
    const char* line;
    Words words;
  };
  // Inside double quotes a backslash disappears before a quote or a dollar sign but stays before
  // an ordinary letter such as a. Variables, wildcards and the tilde are left unexpanded.
  const Case cases[] = {
      {"tr a-z A-Z", {"tr", "a-z", "A-Z"}},
      {"  spaced \t out\n", {"spaced", "out"}},
      {"", {}},
      {"sh -c 'tr a b < in > out'", {"sh", "-c", "tr a b < in > out"}},
      {"say \"it's \\\"so\\\" \\$5 \\a\"", {"say", "it's \"so\" $5 \\a"}},
      {"a\\ b c\\\\d", {"a b", "c\\d"}},
      {"x'y'\"z\"w", {"xyzw"}},
      {"'' \"\"", {"", ""}},
      {"line\\\ncontinued", {"linecontinued"}},
      {"$HOME *.txt ~", {"$HOME", "*.txt", "~"}},
      {"end\\", {"end\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto words = splitCommandLine(c.line);
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ(*words, c.words);
  }
  // An unclosed quote gives no value at all, unlike an empty line, which gives an empty list.
  EXPECT_FALSE(splitCommandLine("echo 'open").has_value());
  EXPECT_FALSE(splitCommandLine("echo \"open").has_value());
}

TEST(RunProgram, RunsWithoutAShellAndWaits) {
  testing::TempFolder folder;
  const std::string out = folder / "out";
  // No shell around the command: ';' and '>' in a word reach the program as they are.
  const TProgramResult ran = runProgram("sh -c 'printf %s \"$0\" > \"$1\"' 'a;b >c' " + out);
  ASSERT_TRUE(ran.started);
  EXPECT_EQ(ran.status, 0);
  // sh -c hands the words after its script to it as $0 and $1, here the text and the output path.
  EXPECT_EQ(testing::readFile(out), "a;b >c");

  EXPECT_EQ(runProgram("sh -c 'exit 3'").status, 3);
  // $$ is the shell's own process id, so the shell ends by signal and not by an exit status.
  const TProgramResult killed = runProgram("sh -c 'kill -9 $$'");
  EXPECT_TRUE(killed.signalled);
}

TEST(RunProgram, ReportsAProgramThatCannotStart) {
  // "/" exists but is a folder, so it cannot be executed.
  for (const char* line : {"tessik-no-such-program --x", "", "   ", "echo 'unclosed", "/"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(runProgram(line).started);
  }
}

} // namespace
} // namespace tessik
