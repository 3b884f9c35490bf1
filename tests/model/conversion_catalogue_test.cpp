#include "fake_editor_page.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/entry_catalogue.h"
#include "model/list_object.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tessik {
namespace {

using testing::SettingsTest;

TEST(ConversionCatalogue, IdsRunFromOneWithoutGaps) {
  std::int32_t expected = 1;
  for (const TConversion& c : conversions()) {
    EXPECT_EQ(c.id, expected);
    EXPECT_EQ(findConversion(c.id), &c);
    EXPECT_NE(c.build, nullptr) << c.id;
    ++expected;
  }
  EXPECT_EQ(lastConversionId(), expected - 1);
  EXPECT_EQ(findConversion(0), nullptr);
  EXPECT_EQ(findConversion(lastConversionId() + 1), nullptr);
}

// The command line's letters, written out independently of the table.
TEST(ConversionCatalogue, SwitchesAddTheirConversions) {
  const std::map<std::string, std::int32_t> expected = {
      {"/PA", 1},  {"/PE", 2},  {"/HA", 3},  {"/HO", 4},  {"/CU", 5},  {"/CL", 6},  {"/CT", 7},
      {"/CS", 8},  {"/CI", 9},  {"/DL", 10}, {"/DE", 11}, {"/DS", 12}, {"/DB", 13}, {"/DA", 14},
      {"/DD", 15}, {"/DH", 16}, {"/DK", 17}, {"/DR", 18}, {"/DW", 19},
  };
  std::map<std::string, std::int32_t> found;
  for (const TConversion& c : conversions()) {
    if (!c.commandLineSwitch.empty()) {
      found[std::string(c.commandLineSwitch)] = c.id;
    }
  }
  // Comparing whole maps shows a missing switch, an extra one and a wrong id alike.
  EXPECT_EQ(found, expected);
  for (const auto& [name, id] : expected) {
    // ASSERT ends the test on null, so the next line never follows a null pointer.
    ASSERT_NE(findConversionBySwitch(name), nullptr) << name;
    EXPECT_EQ(findConversionBySwitch(name)->id, id);
  }
  // Rows without a switch hold an empty one, so a plain comparison would match the first of them;
  // the lookup must refuse empty text.
  EXPECT_EQ(findConversionBySwitch(""), nullptr);
  EXPECT_EQ(findConversionBySwitch("/cu"), nullptr); // the caller upper-cases
  EXPECT_EQ(findConversionBySwitch("/CX"), nullptr);
}

TEST(ConversionCatalogue, OnlyTheOldDuplicateRemovalIsNotOffered) {
  for (const TConversion& c : conversions()) {
    EXPECT_EQ(c.offered(), c.id != 31) << c.id;
  }
}

// Every offered conversion has exactly one menu item, in the menu its row names, and so has every
// other way to make an entry (each variant of a kind that has them), but the map, which the Maps
// menu adds; the menus follow each other in the menu bar's order.
TEST(ConversionCatalogue, MenuItemsMatchTheCatalogues) {
  std::map<std::pair<const TEntryKind*, std::int32_t>, int> itemsPerEntry;
  TWindowMenu previous = TWindowMenu::Convert;
  for (const TMenuItem& item : menuItems()) {
    SCOPED_TRACE(std::string(item.caption));
    EXPECT_GE(static_cast<int>(item.menu), static_cast<int>(previous));
    previous = item.menu;
    EXPECT_FALSE(menuCaption(item.menu).empty());
    EXPECT_FALSE(item.caption.empty());
    ASSERT_NE(item.kind, nullptr);
    ++itemsPerEntry[{item.kind, item.tag}];
    if (item.kind == &TDescriptionObject::entryKind) {
      const TConversion* c = findConversion(item.tag);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(item.menu, c->menu);
    }
  }
  std::size_t ways = 0;
  for (const TEntryKind* kind : entryKinds()) {
    if (!kind->makeNew || kind == &TUserObject::entryKind) {
      continue;
    }
    const std::vector<TEntryVariant> variants =
        kind->variants ? kind->variants() : std::vector{TEntryVariant{0, kind->name}};
    for (const TEntryVariant& variant : variants) {
      SCOPED_TRACE(std::string(variant.name));
      const TConversion* c =
          kind == &TDescriptionObject::entryKind ? findConversion(variant.tag) : nullptr;
      const int expected = c && c->menu == TWindowMenu::None ? 0 : 1;
      EXPECT_EQ((itemsPerEntry[{kind, variant.tag}]), expected);
      ways += expected;
    }
  }
  EXPECT_EQ(menuItems().size(), ways);
  EXPECT_EQ(menuCaption(TWindowMenu::None), "");
  EXPECT_EQ(menuCaption(TWindowMenu::Special), "&Special");
}

TEST(ConversionCatalogue, ShortcutsAndToolButtons) {
  std::map<std::string, std::string> shortcuts;
  std::set<std::string> buttons;
  for (const TMenuItem& item : menuItems()) {
    if (!item.shortcut.empty()) {
      // Keyed by shortcut, so the expected map ties each key combination to the caption of the
      // item it belongs to.
      shortcuts[std::string(item.shortcut)] = std::string(item.caption);
    }
    if (!item.toolButton.empty()) {
      buttons.insert(std::string(item.toolButton));
    }
  }
  const std::map<std::string, std::string> expectedShortcuts = {
      {"Ctrl+E", "End of &line characters"},
      {"Ctrl+T", "&Tabs to spaces"},
      {"Ctrl+W", "&Word wrap"},
      {"Ctrl+H", "&Replace"},
      {"Ctrl+L", "00010 &Line numbers"},
  };
  EXPECT_EQ(shortcuts, expectedShortcuts);
  const std::set<std::string> expectedButtons = {
      "Search and replace", "Convert end of line characters", "Sort",
      "Add line numbers",   "Extract email addresses",        "Centre",
      "Right justify"};
  EXPECT_EQ(buttons, expectedButtons);
}

// Each item makes the kind it names, with its tag; the settings store is a fresh file, so every
// new entry starts from its kind's defaults.
TEST_F(SettingsTest, MenuItemsMakeTheirEntries) {
  for (const TMenuItem& item : menuItems()) {
    SCOPED_TRACE(std::string(item.caption));
    std::unique_ptr<TListObject> entry = newEntry(item, testing::settingsFile());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(&entry->kind(), item.kind);
    if (item.kind == &TDescriptionObject::entryKind) {
      EXPECT_EQ(entry->title(), findConversion(item.tag)->title);
    }
    if (auto* described = dynamic_cast<TDescriptionObject*>(entry.get())) {
      EXPECT_EQ(described->id, item.tag);
    }
  }
  // One item of every kind, written out: the class it makes.
  const std::map<std::string, std::string> classes = {
      {"&UPPERCASE", "TDescriptionObject"},
      {"&Tabs to spaces", "TNumberObject"},
      {"Text at &end of file", "TStringObject"},
      {"00010 &Line numbers", "TLineNumberObject"},
      {"Colu&mn of text", "TInsertColumnObject"},
      {"&Head / tail", "THeadTailObject"},
      {"&Columns", "TDeleteColumnsObject"},
      {"&Only show duplicate lines", "TDuplicateObject"},
      {"&Replace", "TSearchObject"},
      {"Sor&t", "TSortObject"},
      {"End of &line characters", "TEOLObject"},
      {"&Execute external filter", "TExecuteObject"},
      {"Comment", "TCommentObject"},
      {"Split &files", "TSplitObject"},
      {"Remove lines found in file", "TMergeObject"},
      {"&Character maths (+-*/)", "TMathsObject"},
      {"Remove lines matchin&g", "TPatternObject"},
      {"Character &set...", "TCharsetObject"},
  };
  std::size_t found = 0;
  for (const TMenuItem& item : menuItems()) {
    const auto expected = classes.find(std::string(item.caption));
    if (expected != classes.end()) {
      EXPECT_EQ(newEntry(item, testing::settingsFile())->className(), expected->second);
      ++found;
    }
  }
  EXPECT_EQ(found, classes.size());
  // Some captions of kinds chosen by their tag, as the list shows them.
  const std::map<std::string, std::string> titles = {
      {"&Spaces to tabs", "Convert Spaces to Tabs (8)"},
      {"&Right justify in width", "Right justify to width of 80"},
      {"Text at &end of lines*", "Add text to end of lines - "},
      {"*Text at &start of lines", "Add text to start of lines - > "},
  };
  for (const TMenuItem& item : menuItems()) {
    const auto found = titles.find(std::string(item.caption));
    if (found != titles.end()) {
      EXPECT_EQ(newEntry(item, testing::settingsFile())->title(), found->second);
    }
  }
}

} // namespace
} // namespace tessik
