#include "fake_editor_page.h"
#include "model/buffer_byte_entries.h"
#include "model/description_entries.h"
#include "model/entry_catalogue.h"
#include "model/file_program_entries.h"
#include "model/filter_list_document.h"
#include "model/io_entries.h"
#include "model/list_object.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;

TEST(ListObject, BaseEntry) {
  TListObject base;
  EXPECT_EQ(base.title(), "!!error!!");
  EXPECT_EQ(base.className(), "TListObject");
  EXPECT_EQ(base.propertyName(), "ListObject");
  EXPECT_EQ(base.buildFilters(nullptr, {}), nullptr);
}

TEST(ListObject, CatalogueKnowsEveryKindByName) {
  // The twenty of the original format, the character set conversion and the pattern entry, with
  // the properties their records stream under.
  const std::map<std::string, std::string> expected = {
      {"TListObject", "ListObject"},
      {"TInputObject", "InputObject"},
      {"TOutputObject", "OutputObject"},
      {"TDescriptionObject", "DescriptionObject"},
      {"TNumberObject", "NumberObject"},
      {"TStringObject", "StringObject"},
      {"TLineNumberObject", "LineNumberObject"},
      {"THeadTailObject", "HeadTailObject"},
      {"TSortObject", "SortObject"},
      {"TMathsObject", "MathsObject"},
      {"TDeleteColumnsObject", "DeleteColumnsObject"},
      {"TSearchObject", "SearchObject"},
      {"TEOLObject", "EOLObject"},
      {"TUserObject", "UserObject"},
      {"TMergeObject", "MergeObject"},
      {"TSplitObject", "SplitObject"},
      {"TDuplicateObject", "DuplicateObject"},
      {"TExecuteObject", "ExecuteObject"},
      {"TCommentObject", "CommentObject"},
      {"TInsertColumnObject", "InsertColumnObject"},
      {"TPatternObject", "PatternObject"},
      {"TCharsetObject", "CharsetObject"},
  };
  std::map<std::string, std::string> found;
  for (const TEntryKind* kind : entryKinds()) {
    const std::string name(kind->className);
    found[name] = std::string(kind->propertyName);
    std::unique_ptr<TListObject> entry = createEntryFromFile(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(&entry->kind(), kind);
    EXPECT_EQ(entry->className(), name);
    EXPECT_EQ(entry->propertyName(), kind->propertyName);
    EXPECT_FALSE(entry->shownOnPage);
    if (name != "TListObject") {
      EXPECT_NE(entry->pageName(), "") << name;
    }
  }
  EXPECT_EQ(found, expected);
  EXPECT_NE(createEntryFromFile("tsortobject"), nullptr);
  EXPECT_EQ(createEntryFromFile("TVersion"), nullptr);
  EXPECT_EQ(createEntryFromFile("TFilterList"), nullptr);
}

// Every page an entry activates exists, and every control it binds belongs to that page.
TEST(ListObject, EntriesUseTheirOwnPagesControls) {
  for (const TEntryKind* kind : entryKinds()) {
    const std::string_view name = kind->className;
    std::unique_ptr<TListObject> entry = kind->readFromFile();
    if (entry->pageName().empty()) {
      continue;
    }
    SCOPED_TRACE(name);
    const PageLayout* layout = findPage(entry->pageName());
    ASSERT_NE(layout, nullptr);
    FakeEditorPage page;
    entry->showOnPage(page);
    EXPECT_EQ(page.activePage, entry->pageName());
    for (const auto& [control, value] : page.texts) {
      EXPECT_NE(layout->control(control), nullptr) << control;
    }
    for (const auto& [control, value] : page.checks) {
      EXPECT_NE(layout->control(control), nullptr) << control;
    }
    for (const auto& [control, value] : page.values) {
      EXPECT_NE(layout->control(control), nullptr) << control;
    }
    EXPECT_FALSE(entry->fillingPage);
  }
}

TEST_F(SettingsTest, OnlyCommitsWriteRememberedValues) {
  TFilterListDocument doc{testing::settingsFile()};
  FakeEditorPage page;
  doc.setEditorPage(&page);
  doc.resetFilterList();
  doc.addFilter(std::make_unique<TSortObject>(testing::settingsFile()));
  doc.setSelectedIndex(1);
  showSelectedEntry(doc);
  page.checks["sortReverseOrder"] = true;
  EXPECT_TRUE(doc.selectedEntry()->differsFromPage(page));
  EXPECT_FALSE(TSortObject(testing::settingsFile()).reverseOrder); // not yet committed
  commitShownEntry(doc);
  EXPECT_EQ(doc.rowText(1), "Sort in reverse order");
  EXPECT_TRUE(TSortObject(testing::settingsFile()).reverseOrder);
  // Committing with nothing shown does nothing.
  commitShownEntry(doc);
  EXPECT_EQ(doc.rowText(1), "Sort in reverse order");
}

TEST_F(SettingsTest, NoChangeWhileFillingAndTextsCompareExactly) {
  TCommentObject comment{testing::settingsFile()};
  FakeEditorPage page;
  comment.showOnPage(page);
  EXPECT_FALSE(comment.differsFromPage(page));
  page.texts["commentFilterListText"] = "comment"; // case differs
  EXPECT_TRUE(comment.differsFromPage(page));
  comment.fillingPage = true;
  EXPECT_FALSE(comment.differsFromPage(page));
}

TEST_F(SettingsTest, CommitWithoutPageKeepsTheFields) {
  TFilterListDocument doc{testing::settingsFile()};
  doc.resetFilterList();
  doc.addFilter(std::make_unique<TLineNumberObject>(5, 5));
  commitShownEntry(doc);
  showSelectedEntry(doc);
  EXPECT_EQ(doc.rowText(1), "Add line numbers (5,5)");
  EXPECT_FALSE(doc.entry(1).shownOnPage);
}

} // namespace
} // namespace tessik
