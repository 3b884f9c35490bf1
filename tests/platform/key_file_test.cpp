/*
 * Checks TKeyFile, which reads and edits text made of groups with key=value lines, and the helpers
 * for escapes and lists. Reading looks a key up by group and returns nullopt if either is missing.
 * Editing changes the text in place, so the tests compare the whole text afterwards to show that
 * the other lines survive.
 */
#include "platform/key_file.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

TEST(KeyFileTest, ReadsTheFirstGroupOfItsNameAndUndoesEscapes) {
  // In the file the comment reads a\sb\\c\nd\qe. The \s becomes a space, the double backslash a
  // single one and \n a line end, while the unknown \q stays as it is. Spaces around the equals
  // sign are dropped.
  const TKeyFile file("# comment\n"
                      "[Desktop Entry]\n"
                      "Name = Tessik\n"
                      "Name[de]=Tessik DE\n"
                      "Comment=a\\sb\\\\c\\nd\\qe\n"
                      "[Desktop Action x]\n"
                      "Name=Action\n"
                      "[Desktop Entry]\n"
                      "Exec=later\n");
  EXPECT_EQ(file.value("Desktop Entry", "Name"), "Tessik");
  EXPECT_EQ(file.value("Desktop Entry", "Name[de]"), "Tessik DE");
  EXPECT_EQ(file.value("Desktop Entry", "Comment"), "a b\\c\nd\\qe");
  EXPECT_EQ(file.value("Desktop Action x", "Name"), "Action");
  // Exec stands only in the second group of this name, which is not consulted.
  EXPECT_EQ(file.value("Desktop Entry", "Exec"), std::nullopt);
  EXPECT_EQ(file.value("Nothing", "Name"), std::nullopt);
  EXPECT_TRUE(file.hasGroup("Desktop Action x"));
}

TEST(KeyFileTest, EditsKeepEveryOtherLine) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  };
  // Each row edits one text by setting t to a; in the same group. A new group is set off by a
  // blank line unless the file is empty, and a missing line end is added before the new line.
  const Case cases[] = {
      {"empty file", "", "[Default Applications]\nt=a;\n"},
      {"new group after others", "[Added Associations]\nx=y;\n",
       "[Added Associations]\nx=y;\n\n[Default Applications]\nt=a;\n"},
      {"new key after the group's last key, before its blank line",
       "[Default Applications]\n# mine\nx=y;\n\n[Other]\nk=v\n",
       "[Default Applications]\n# mine\nx=y;\nt=a;\n\n[Other]\nk=v\n"},
      {"replaced where it stands, repeats dropped",
       "[Default Applications]\nt=old;\nx=y\nt=again;\n", "[Default Applications]\nt=a;\nx=y\n"},
      {"the same key in another group untouched", "[Other]\nt=keep\n",
       "[Other]\nt=keep\n\n[Default Applications]\nt=a;\n"},
      {"a last line without its line end", "[Default Applications]\nx=y",
       "[Default Applications]\nx=y\nt=a;\n"},
      {"CR LF lines stay", "[Default Applications]\r\nx=y\r\n",
       "[Default Applications]\r\nx=y\r\nt=a;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKeyFile file(c.before);
    file.setRawValue("Default Applications", "t", "a;");
    EXPECT_EQ(file.text(), c.after);
    EXPECT_EQ(file.rawValue("Default Applications", "t"), "a;");
  }
}

TEST(KeyFileTest, RemovingAKeyLeavesTheRest) {
  TKeyFile file("[Default Applications]\nt=a;\nx=y;\n[Added Associations]\nt=b;\n");
  file.removeKey("Default Applications", "t");
  EXPECT_EQ(file.text(), "[Default Applications]\nx=y;\n[Added Associations]\nt=b;\n");
}

TEST(KeyFileTest, EscapesRoundTrip) {
  // The leading space matters because reading drops spaces after the equals sign, so it is written
  // as \s. A space further inside needs no escape.
  const std::string texts[] = {"", " leading", "a\\b", "line\nend\ttab\rcr", "/a b/\"q\"$"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(unescapeKeyFileValue(escapeKeyFileValue(text)), text);
  }
  EXPECT_EQ(escapeKeyFileValue(" a b"), "\\sa b");
}

TEST(KeyFileTest, ListsSplitOnSemicolons) {
  // The escaped semicolon stays in its item and two in a row enclose an empty one. The last
  // semicolon closes d and does not begin another item, so there are four.
  EXPECT_EQ(splitKeyFileList("a;b\\;c;;d;"), (std::vector<std::string>{"a", "b;c", "", "d"}));
  EXPECT_EQ(splitKeyFileList("single"), (std::vector<std::string>{"single"}));
  EXPECT_TRUE(splitKeyFileList("").empty());
}

} // namespace
} // namespace tessik
