#include "platform/editorconfig.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::TempFolder;

// The value of `name`, or "(none)".
std::string valueOf(const TEditorConfigReading& reading, const std::string& name) {
  for (const TEditorConfigProperty& property : reading.properties)
    if (property.name == name)
      return property.value;
  return "(none)";
}

// A tree whose top .editorconfig says root = true, so that nothing above the test's folder
// counts.
class EditorConfigReading : public ::testing::Test {
protected:
  EditorConfigReading() {
    folder.write(".editorconfig", "root = true\n\n"
                                  "[*]\n"
                                  "End_Of_Line = LF\n"
                                  "indent_style = space\n"
                                  "indent_size = 4\n"
                                  "Fancy_Thing = Keep This Case\n\n"
                                  "[*.{c,h}]\n"
                                  "charset = UTF-8\n\n"
                                  "[Makefile]\n"
                                  "indent_style = tab\n");
    folder.write("sub/.editorconfig", "[*.c]\nindent_style = tab\ntab_width = 8\n");
    folder.write("own/.editorconfig", "root = true\n[*]\nend_of_line = crlf\n");
  }
  TempFolder folder;
};

TEST_F(EditorConfigReading, SectionsMatchTheFileAndCloserFilesWin) {
  const TEditorConfigReading top = readEditorConfig(folder / "a.c");
  EXPECT_TRUE(top.problem.empty()) << top.problem;
  EXPECT_EQ(valueOf(top, "end_of_line"), "lf");
  EXPECT_EQ(valueOf(top, "indent_style"), "space");
  EXPECT_EQ(valueOf(top, "charset"), "utf-8");
  // The library fills in the tab width from the indent size.
  EXPECT_EQ(valueOf(top, "tab_width"), "4");
  // A property it does not know keeps its value as written; its name is in lower case.
  EXPECT_EQ(valueOf(top, "fancy_thing"), "Keep This Case");

  EXPECT_EQ(valueOf(readEditorConfig(folder / "notes.txt"), "charset"), "(none)");
  EXPECT_EQ(valueOf(readEditorConfig(folder / "Makefile"), "indent_style"), "tab");

  const TEditorConfigReading nested = readEditorConfig(folder / "sub/deeper/a.c");
  EXPECT_EQ(valueOf(nested, "indent_style"), "tab");
  EXPECT_EQ(valueOf(nested, "tab_width"), "8");
  EXPECT_EQ(valueOf(nested, "end_of_line"), "lf");
}

TEST_F(EditorConfigReading, ARootFileEndsTheSearch) {
  const TEditorConfigReading own = readEditorConfig(folder / "own/a.c");
  EXPECT_EQ(valueOf(own, "end_of_line"), "crlf");
  EXPECT_EQ(valueOf(own, "indent_style"), "(none)");
  EXPECT_EQ(valueOf(own, "charset"), "(none)");
}

TEST_F(EditorConfigReading, AFileThatCannotBeReadIsNamedWithItsLine) {
  folder.write("broken/.editorconfig", "[*]\nend_of_line = lf\nnot a property\n");
  const TEditorConfigReading broken = readEditorConfig(folder / "broken/a.c");
  EXPECT_EQ(broken.problemFile, folder / "broken/.editorconfig");
  EXPECT_EQ(broken.problem,
            folder / "broken/.editorconfig" + " line 3 is neither a section nor a property");
  EXPECT_TRUE(broken.properties.empty());
}

} // namespace
} // namespace tessik
