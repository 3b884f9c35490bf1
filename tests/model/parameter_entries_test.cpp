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
  // Ids 0 to 5 are defined; others get this caption.
  EXPECT_EQ(TNumberObject(6, 70).title(), "<error>");

  TStringObject text(fromFile);
  // The caption must show the escape as typed and not a real tab.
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
  // The index is the method. Methods 0 to 2 use both numbers, 3 and 4 use only param1, and 5 is
  // outside the range and has no caption.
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
  // Only convertFrom 4 shows the fixed length. With 3, further down, the length is still 80 but
  // the caption leaves it out.
  eol.convertFrom = 4;
  eol.fixedLength = 80;
  eol.convertTo = 2;
  EXPECT_EQ(eol.title(), "Convert End of Lines - Fixed (80) to DOS");
  eol.convertFrom = 3;
  eol.convertTo = 3;
  EXPECT_EQ(eol.title(), "Convert End of Lines - Auto to None");
}

TEST_F(SettingsTest, ParameterNewEntryDefaults) {
  EXPECT_EQ(TNumberObject(0, testing::settingsFile()).width, 8);
  EXPECT_EQ(TNumberObject(1, testing::settingsFile()).width, 8);
  for (int id = 2; id <= 5; ++id) {
    EXPECT_EQ(TNumberObject(id, testing::settingsFile()).width, 80);
  }
  EXPECT_EQ(TStringObject(0, testing::settingsFile()).text, "> ");
  EXPECT_EQ(TStringObject(2, testing::settingsFile()).text, "");
  TLineNumberObject lines{testing::settingsFile()};
  EXPECT_EQ(lines.start, 100);
  EXPECT_EQ(lines.increment, 10);
  TDeleteColumnsObject columns{testing::settingsFile()};
  EXPECT_EQ(columns.title(), "Delete from column 20 to column 10");
  TEOLObject eol{testing::settingsFile()};
  EXPECT_EQ(eol.title(), "Convert End of Lines - Unix to DOS");
  EXPECT_EQ(eol.fixedLength, 80);
  EXPECT_TRUE(eol.removeBad);
}

TEST_F(SettingsTest, TabsAndSpacesShareTheirNumber) {
  TNumberObject tabs(0, testing::settingsFile());
  FakeEditorPage page;
  tabs.showOnPage(page);
  EXPECT_EQ(page.texts["numberLabel"], "&Spaces per Tab");
  EXPECT_EQ(page.hints["numberField"], "Use this many spaces per tab");
  page.values["numberField"] = 4;
  EXPECT_TRUE(tabs.differsFromPage(page));
  tabs.takeFromPage(page, testing::settingsFile());
  EXPECT_EQ(TNumberObject(1, testing::settingsFile()).width, 4);
  EXPECT_EQ(TNumberObject(0, testing::settingsFile()).width, 4);
  EXPECT_EQ(TNumberObject(2, testing::settingsFile()).width, 80);
}

TEST_F(SettingsTest, SpinEditsClampOnShow) {
  TNumberObject wide(2, 500000);
  FakeEditorPage page;
  wide.showOnPage(page);
  EXPECT_EQ(page.values["numberField"], 100000);
  wide.takeFromPage(page, testing::settingsFile());
  EXPECT_EQ(wide.width, 100000);

  TLineNumberObject lines(-5, 0);
  lines.showOnPage(page);
  EXPECT_EQ(page.values["firstLineNumber"], 0);
  EXPECT_EQ(page.values["lineNumberIncrement"], 1);
}

TEST_F(SettingsTest, SearchCommitIsRemembered) {
  TSearchObject search{testing::settingsFile()};
  FakeEditorPage page;
  search.showOnPage(page);
  EXPECT_EQ(page.handlers, std::vector<std::string>{"searchStringChange"});
  page.texts["searchString"] = "old\\009";
  page.texts["replaceString"] = "new";
  page.checks["wholeWord"] = true;
  search.takeFromPage(page, testing::settingsFile());
  TSearchObject next{testing::settingsFile()};
  EXPECT_EQ(next.searchString, "old\\009");
  EXPECT_EQ(next.replaceString, "new");
  EXPECT_FALSE(next.caseMatch);
  EXPECT_TRUE(next.wholeWord);
}

TEST_F(SettingsTest, EmptyTextsBuildNothing) {
  TStringObject text(1, testing::settingsFile());
  EXPECT_EQ(text.buildFilters(nullptr, {}), nullptr);
  TSearchObject search(fromFile);
  search.replaceString = "x";
  EXPECT_EQ(search.buildFilters(nullptr, {}), nullptr);
}

TEST_F(SettingsTest, DeleteColumnsShowsMethodBeforeNumbers) {
  TDeleteColumnsObject columns{testing::settingsFile()};
  FakeEditorPage page;
  columns.showOnPage(page);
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
             [&](std::unique_ptr<TFilter> tail) { return entry.buildFilters(std::move(tail), {}); },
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
  EXPECT_EQ(eol.buildFilters(nullptr, {}), nullptr);
}

} // namespace
} // namespace tessik

#include "filters/column_filters.h"
#include "filters/eol_conversion.h"
#include "filters/search_and_replace.h"
#include "filters/tab_filters.h"
#include "filters/text_insertion.h"
#include "filters/word_wrap.h"

#include <cstring>
#include <typeinfo>

namespace tessik {
namespace {

// Each number id: label, hint, explanation and the filter class it builds.
TEST(ParameterEntries, NumberKinds) {
  struct Case {
    int id;
    const char* fieldName;
    const char* hint;
    const char* description;
    const std::type_info& filter;
  };
  const Case cases[] = {
      {0, "&Spaces per Tab", "Use this many spaces per tab",
       "Expands tabs out into the equivalent number of spaces, \r\nusually 8. This filter is used "
       "to make files easier to process with \r\nprograms that support differing tab "
       "sizes\r\n\r\nThis filter may increase the size of a file",
       typeid(TTabsToSpaces)},
      {1, "&Spaces per Tab", "Use this many spaces per tab",
       "Reduces spaces into the appropriate number of tabs. There are usually 8 spaces per tab. "
       "This filter is used to make files smaller",
       typeid(TSpacesToTabs)},
      {2, "&Column width", "Wrap text at this column",
       "This filter reformats text that is wider than the specified column width. Use it when "
       "text has been formatted without line feeds.\r\n\r\nThe line feed added by this filter is "
       "a DOS CR/LF pair, so you may need to follow it with a Convert End of Lines filter",
       typeid(TWordWrap)},
      {3, "&Line width", "Pad lines out to this width",
       "This filter ensures that all lines are of a uniform length by adding spaces to lines that "
       "are shorter than the given width. Lines longer than this width are ignored",
       typeid(TPadLines)},
      {4, "&Center in width", "Centre lines in this width",
       "This filter centres text in a line of the given width by adding spaces at the start of "
       "the line. Lines longer than this width are ignored",
       typeid(TCentreLines)},
      {5, "&Right justify in width", "Right justify lines in this width",
       "This filter right justifies text in a line of the given width by adding spaces at the "
       "start of the line. Lines longer than this width are ignored",
       typeid(TRightJustifyLines)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TNumberObject entry(c.id, 12);
    FakeEditorPage page;
    entry.showOnPage(page);
    EXPECT_EQ(page.activePage, "number");
    EXPECT_EQ(page.texts["numberLabel"], c.fieldName);
    EXPECT_EQ(page.hints["numberField"], c.hint);
    EXPECT_EQ(page.values["numberField"], 12);
    EXPECT_EQ(page.texts["numberPanelDescription"], c.description);
    EXPECT_EQ(entry.description(), c.description);
    std::unique_ptr<TFilter> built = entry.buildFilters(nullptr, {});
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(typeid(*built), c.filter);
  }
  TNumberObject other(6, 12);
  EXPECT_EQ(other.buildFilters(nullptr, {}), nullptr);
}

// Each string id: label, hint, explanation, and the filter it builds with the unescaped text.
TEST(ParameterEntries, StringKinds) {
  struct Case {
    int id;
    const char* fieldName;
    const char* hint;
    const char* description; // whole, or for id 2 its opening
    const std::type_info& filter;
    const char* output; // of "a\r\nb" with the text '\062'
  };
  const Case cases[] = {
      {0, "&Line start text", "Add this text to the start of every line",
       "Adds the text to the start of every line. Useful for adding email reply quotes eg. '> ' or "
       "indents to every line,",
       typeid(TAddTextStartOrEndLine), ">a\r\n>b"},
      {1, "&File start text", "Add this text to the start of every file",
       "Adds the text to the start of each file. This filter should be positioned at the top of "
       "the filter list ie just after <input>",
       typeid(TAddAtStartOfFile), ">a\r\nb"},
      {2, "&File end text", "Add this text to the end of every file",
       "Adds the text to the end of each file. This filter should be positioned at the bottom of "
       "the filter list ie just before <output>\r\n\r\n",
       typeid(TAddAtEndOfFile), "a\r\nb>"},
      {3, "&Line end text", "Add this text to the end of every line",
       "Adds the text to the end of every line", typeid(TAddTextStartOrEndLine), "a>\r\nb>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TStringObject entry(fromFile);
    entry.id = c.id;
    entry.text = "\\062";
    FakeEditorPage page;
    entry.showOnPage(page);
    EXPECT_EQ(page.activePage, "string");
    EXPECT_EQ(page.texts["stringLabel"], c.fieldName);
    EXPECT_EQ(page.hints["stringField"], c.hint);
    EXPECT_EQ(page.texts["stringField"], "\\062");
    const std::string description = page.texts["stringPanelDescription"];
    if (c.id == 2) {
      EXPECT_EQ(description.substr(0, std::strlen(c.description)), c.description);
      EXPECT_GT(description.size(), std::strlen(c.description));
    } else {
      EXPECT_EQ(description, c.description);
    }
    std::unique_ptr<TFilter> built = entry.buildFilters(nullptr, {});
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(typeid(*built), c.filter);
    EXPECT_EQ(runEntry(entry, "a\r\nb"), c.output);
  }
}

// Each input line end builds its own conversion; the output line end is handed to it.
TEST(ParameterEntries, EndOfLineKinds) {
  struct Case {
    int convertFrom;
    const std::type_info& filter;
  };
  const Case cases[] = {{0, typeid(TFromUnixConversion)},
                        {1, typeid(TFromMacConversion)},
                        {2, typeid(TFromDOSConversion)},
                        {3, typeid(TAutoConversion)},
                        {4, typeid(TFromFixedLineLengthConversion)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convertFrom);
    TEOLObject eol(fromFile);
    eol.convertFrom = c.convertFrom;
    eol.convertTo = 1;
    std::unique_ptr<TFilter> built = eol.buildFilters(nullptr, {});
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(typeid(*built), c.filter);
  }
  TEOLObject eol(fromFile);
  eol.convertFrom = 5;
  EXPECT_EQ(eol.buildFilters(nullptr, {}), nullptr);
  eol.convertFrom = 4;
  eol.fixedLength = 3;
  eol.convertTo = 0;
  EXPECT_EQ(runEntry(eol, "abcdefg"), "abc\ndef\ng");
  eol.convertFrom = 1;
  eol.removeBad = false;
  EXPECT_EQ(runEntry(eol, "a\rb\n"), "a\nb\n");
  eol.removeBad = true;
  // A lone LF is already a Unix line end: it stays one.
  EXPECT_EQ(runEntry(eol, "a\rb\n"), "a\nb\n");
  eol.convertTo = 2;
  EXPECT_EQ(runEntry(eol, "a\rb\n"), "a\r\nb");
}

} // namespace
} // namespace tessik
