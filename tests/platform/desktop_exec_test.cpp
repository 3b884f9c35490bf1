/*
 * Checks both directions of the Exec line in a desktop entry: quoting a program path for it and
 * expanding it into the words to run. Quoted paths are fed back through the expansion to show that
 * the two agree. Field codes draw on a TExecFields object, and lines that cannot be run yield
 * nullopt.
 */
#include "platform/desktop_exec.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using Words = std::vector<std::string>;

TEST(DesktopExecTest, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(quoteExecArgument("/usr/bin/tessik-gui"), "/usr/bin/tessik-gui");
  EXPECT_EQ(quoteExecArgument("/opt/My Apps/tessik-gui"), "\"/opt/My Apps/tessik-gui\"");
  // Inside the quotes, a double quote, dollar sign, backtick and backslash each get a backslash in
  // front.
  EXPECT_EQ(quoteExecArgument("/a\"b$c`d\\e"), "\"/a\\\"b\\$c\\`d\\\\e\"");
  // A percent sign is doubled so that it is not taken for a field code, but it does not call for
  // quotes by itself.
  EXPECT_EQ(quoteExecArgument("/50%/x"), "/50%%/x");
  EXPECT_EQ(quoteExecArgument("/50% off/x"), "\"/50%% off/x\"");
  EXPECT_EQ(quoteExecArgument(""), "\"\"");
}

// Whatever a path holds, quoting it and expanding the line gives the path back as one word.
TEST(DesktopExecTest, QuotedPathsComeBackWhole) {
  const std::string paths[] = {"/usr/bin/tessik-gui", "/opt/My Apps/tessik-gui",
                               "/odd/'single' \"double\"/$HOME/`x`/a\\b/100%/~/#(;)|&<>*?"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    TExecFields fields;
    fields.files = {"/l/x y.fll"};
    const auto words = expandExecLine(quoteExecArgument(path) + " --open %f", fields);
    ASSERT_TRUE(words);
    EXPECT_EQ(*words, (Words{path, "--open", "/l/x y.fll"}));
  }
}

TEST(DesktopExecTest, FieldCodes) {
  TExecFields fields;
  fields.files = {"/a b/one.txt", "/it's/two.txt"};
  fields.icon = "tessik";
  fields.name = "Tessik";
  fields.entryPath = "/apps/t.desktop";
  struct Case {
    const char* exec;
    Words words;
  };
  // %f and %u take the first file, %F and %U give one word per file, and a space in a path does
  // not split the word. %i becomes two words, while the codes in the sixth row vanish without
  // leaving empty words.
  const Case cases[] = {
      {"edit %f", {"edit", "/a b/one.txt"}},
      {"edit %F", {"edit", "/a b/one.txt", "/it's/two.txt"}},
      {"edit %U --", {"edit", "/a b/one.txt", "/it's/two.txt", "--"}},
      {"edit --file=%u", {"edit", "--file=/a b/one.txt"}},
      {"edit %i %c %k", {"edit", "--icon", "tessik", "Tessik", "/apps/t.desktop"}},
      {"edit %d %D %n %N %v %m x", {"edit", "x"}},
      {"edit 100%% \"50%%\"", {"edit", "100%", "50%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    EXPECT_EQ(expandExecLine(c.exec, fields), c.words);
  }
}

TEST(DesktopExecTest, NoFilesAndBadLines) {
  EXPECT_EQ(expandExecLine("tessik-gui --open %f", {}), (Words{"tessik-gui", "--open"}));
  // Without files and icon both codes disappear, along with the --icon word.
  EXPECT_EQ(expandExecLine("edit %F %i", {}), (Words{"edit"}));
  EXPECT_EQ(expandExecLine("edit \"unclosed", {}), std::nullopt);
  EXPECT_EQ(expandExecLine("edit %z", {}), std::nullopt);
  EXPECT_EQ(expandExecLine("edit %", {}), std::nullopt);
  // Here nothing is left after expansion, so there is no program to start.
  EXPECT_EQ(expandExecLine("%f", {}), std::nullopt);
}

} // namespace
} // namespace tessik
