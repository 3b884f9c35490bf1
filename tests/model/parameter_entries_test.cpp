#include "fake_editor_page.h"
#include "model/parameter_entries.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;

TEST(ParameterEntries, Captions) {
  EXPECT_EQ(TNumberObject(0, 8).title(), "Convert Tabs to Spaces (8)");
  EXPECT_EQ(TNumberObject(1, 4).title(), "Convert Spaces to Tabs (4)");
  EXPECT_EQ(TNumberObject(2, 80).title(), "Word wrap (column width 80)");
  EXPECT_EQ(TNumberObject(3, 72).title(), "Pad to width of 72");
  EXPECT_EQ(TNumberObject(4, 60).title(), "Centre in width of 60");
  EXPECT_EQ(TNumberObject(5, 70).title(), "Right justify to width of 70");
  EXPECT_EQ(TNumberObject(6, 70).title(), "<error>");

  TStringObject text(fromFile);
  text.text = "\\009>";
  const char* captions[] = {"Add text to start of lines - ", "Add text at start of file - ",
                            "Add text at end of file - ", "Add text to end of lines - "};
  for (int id = 0; id < 4; ++id) {
    text.id = id;
    EXPECT_EQ(text.title(), std::string(captions[id]) + "\\009>");
  }
  text.id = 4;
  EXPECT_EQ(text.title(), "");

  EXPECT_EQ(TLineNumberObject(100, 10).title(), "Add line numbers (100,10)");

  TDeleteColumnsObject columns(fromFile);
  columns.param1 = 20;
  columns.param2 = 10;
  const char* methods[] = {"Delete from column 20 to column 10", "Delete 10 chars from column 20",
                           "Delete 10 chars before column 20",   "Delete from column 20 to EOL",
                           "Delete 20 chars from EOL",           ""};
  for (int m = 0; m < 6; ++m) {
    columns.method = m;
    EXPECT_EQ(columns.title(), methods[m]);
  }

  TSearchObject search(fromFile);
  search.searchString = "\\009";
  search.replaceString = "x";
  EXPECT_EQ(search.title(), "Replace '\\009' with 'x'");

  TEOLObject eol(fromFile);
  eol.convertFrom = 4;
  eol.fixedLength = 80;
  eol.convertTo = 2;
  EXPECT_EQ(eol.title(), "Convert End of Lines - Fixed (80) to DOS");
  eol.convertFrom = 3;
  eol.convertTo = 3;
  EXPECT_EQ(eol.title(), "Convert End of Lines - Auto to None");
}

TEST_F(SettingsTest, ParameterNewEntryDefaults) {
  EXPECT_EQ(TNumberObject(0).value, 8);
  EXPECT_EQ(TNumberObject(1).value, 8);
  for (int id = 2; id <= 5; ++id) {
    EXPECT_EQ(TNumberObject(id).value, 80);
  }
  EXPECT_EQ(TStringObject(0).text, "> ");
  EXPECT_EQ(TStringObject(2).text, "");
  TLineNumberObject lines;
  EXPECT_EQ(lines.start, 100);
  EXPECT_EQ(lines.increment, 10);
  TDeleteColumnsObject columns;
  EXPECT_EQ(columns.title(), "Delete from column 20 to column 10");
  TEOLObject eol;
  EXPECT_EQ(eol.title(), "Convert End of Lines - Unix to DOS");
  EXPECT_EQ(eol.fixedLength, 80);
  EXPECT_TRUE(eol.removeBad);
}

TEST_F(SettingsTest, TabsAndSpacesShareTheirNumber) {
  TNumberObject tabs(0);
  FakeEditorPage page;
  tabs.showInEditor(page);
  EXPECT_EQ(page.texts["numberLabel"], "&Spaces per Tab");
  EXPECT_EQ(page.hints["numberField"], "Use this many spaces per tab");
  page.values["numberField"] = 4;
  EXPECT_TRUE(tabs.hasChanged(page));
  tabs.saveFromEditor(page);
  EXPECT_EQ(TNumberObject(1).value, 4);
  EXPECT_EQ(TNumberObject(0).value, 4);
  EXPECT_EQ(TNumberObject(2).value, 80);
}

TEST_F(SettingsTest, SpinEditsClampOnShow) {
  TNumberObject wide(2, 500000);
  FakeEditorPage page;
  wide.showInEditor(page);
  EXPECT_EQ(page.values["numberField"], 100000);
  wide.saveFromEditor(page);
  EXPECT_EQ(wide.value, 100000);

  TLineNumberObject lines(-5, 0);
  lines.showInEditor(page);
  EXPECT_EQ(page.values["firstLineNumber"], 0);
  EXPECT_EQ(page.values["lineNumberIncrement"], 1);
}

TEST_F(SettingsTest, SearchCommitIsRemembered) {
  TSearchObject search;
  FakeEditorPage page;
  search.showInEditor(page);
  EXPECT_EQ(page.handlers, std::vector<std::string>{"searchStringChange"});
  page.texts["searchString"] = "old\\009";
  page.texts["replaceString"] = "new";
  page.checks["wholeWord"] = true;
  search.saveFromEditor(page);
  TSearchObject next;
  EXPECT_EQ(next.searchString, "old\\009");
  EXPECT_EQ(next.replaceString, "new");
  EXPECT_FALSE(next.caseMatch);
  EXPECT_TRUE(next.wholeWord);
}

TEST_F(SettingsTest, EmptyTextsBuildNothing) {
  TStringObject text(1);
  EXPECT_EQ(text.add_filter(nullptr, {}), nullptr);
  TSearchObject search(fromFile);
  search.replaceString = "x";
  EXPECT_EQ(search.add_filter(nullptr, {}), nullptr);
}

TEST_F(SettingsTest, DeleteColumnsShowsMethodBeforeNumbers) {
  TDeleteColumnsObject columns;
  FakeEditorPage page;
  columns.showInEditor(page);
  EXPECT_EQ(page.values["locateMethod"], 0);
  EXPECT_EQ(page.values["param1"], 20);
  EXPECT_EQ(page.values["param2"], 10);
  EXPECT_EQ(page.handlers, std::vector<std::string>{"columnSpecChanged"});
  EXPECT_EQ(page.activePage, "deletecolumn");
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

std::string runEntry(TListObject& entry, std::string_view input) {
  return testing::runWhole(
             [&](std::unique_ptr<TFilter> tail) { return entry.add_filter(std::move(tail), {}); },
             input)
      .text();
}

TEST(ParameterEntries, BuildTheirFilters) {
  TNumberObject tabs(0, 4);
  EXPECT_EQ(runEntry(tabs, "a\tb"), "a   b");
  TNumberObject wrap(2, 10);
  EXPECT_NE(runEntry(wrap, "aaaa bbbb cccc").find("\r\ncccc"), std::string::npos);

  TStringObject prefix(fromFile);
  prefix.id = 0;
  prefix.text = "\\062 ";
  EXPECT_EQ(runEntry(prefix, "a\r\nb\r\n"), "> a\r\n> b\r\n");
  prefix.id = 3;
  prefix.text = ";";
  EXPECT_EQ(runEntry(prefix, "a\r\nb\r\n"), "a;\r\nb;\r\n");
  prefix.id = 1;
  EXPECT_EQ(runEntry(prefix, "a"), ";a");
  prefix.id = 2;
  EXPECT_EQ(runEntry(prefix, "a"), "a;");

  TLineNumberObject numbers(100, 10);
  std::string numbered = runEntry(numbers, "a\r\nb\r\n");
  EXPECT_NE(numbered.find("100"), std::string::npos);
  EXPECT_NE(numbered.find("110"), std::string::npos);

  TSearchObject search(fromFile);
  search.searchString = "\\009";
  search.replaceString = "<tab>";
  EXPECT_EQ(runEntry(search, "a\tb"), "a<tab>b");

  TEOLObject eol(fromFile);
  eol.convertFrom = 0;
  eol.convertTo = 2;
  EXPECT_EQ(runEntry(eol, "a\nb\n"), "a\r\nb\r\n");
  eol.convertFrom = 2;
  eol.convertTo = 3;
  EXPECT_EQ(runEntry(eol, "a\r\nb\r\n"), "ab");
  eol.convertTo = 7;
  EXPECT_EQ(eol.add_filter(nullptr, {}), nullptr);
}

} // namespace
} // namespace tessik
