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

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;

TEST(ListObject, BaseEntry) {
  TListObject base;
  EXPECT_EQ(base.title(), "!!error!!");
  EXPECT_EQ(base.className(), "TListObject");
  EXPECT_EQ(base.propertyName(), "ListObject");
  EXPECT_EQ(base.add_filter(nullptr, {}), nullptr);
}

TEST(ListObject, CatalogueKnowsEveryKindByName) {
  // The twenty of the original format, the character set conversion and the pattern entry.
  ASSERT_EQ(entryClassNames().size(), 22u);
  for (std::string_view name : entryClassNames()) {
    std::unique_ptr<TListObject> entry = createEntryFromFile(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->className(), name);
    EXPECT_FALSE(entry->inEditor);
    if (name != "TListObject") {
      EXPECT_NE(entry->pageName(), "") << name;
    }
  }
  EXPECT_NE(createEntryFromFile("tsortobject"), nullptr);
  EXPECT_EQ(createEntryFromFile("TVersion"), nullptr);
  EXPECT_EQ(createEntryFromFile("TFilterList"), nullptr);
}

// Every page an entry activates exists, and every control it binds belongs to that page.
TEST(ListObject, EntriesUseTheirOwnPagesControls) {
  for (std::string_view name : entryClassNames()) {
    std::unique_ptr<TListObject> entry = createEntryFromFile(name);
    if (entry->pageName().empty()) {
      continue;
    }
    SCOPED_TRACE(name);
    const PageLayout* layout = findPage(entry->pageName());
    ASSERT_NE(layout, nullptr);
    FakeEditorPage page;
    entry->showInEditor(page);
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
    EXPECT_FALSE(entry->filling);
  }
  EXPECT_EQ(editorPages().size(), 22u); // with the character set and pattern pages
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
  EXPECT_TRUE(doc.selectedEntry()->hasChanged(page));
  EXPECT_FALSE(TSortObject(testing::settingsFile()).reverseOrder); // not yet committed
  commitEditor(doc);
  EXPECT_EQ(doc.rowText(1), "Sort in reverse order");
  EXPECT_TRUE(TSortObject(testing::settingsFile()).reverseOrder);
  // Committing with nothing shown does nothing.
  commitEditor(doc);
  EXPECT_EQ(doc.rowText(1), "Sort in reverse order");
}

TEST_F(SettingsTest, NoChangeWhileFillingAndTextsCompareExactly) {
  TCommentObject comment{testing::settingsFile()};
  FakeEditorPage page;
  comment.showInEditor(page);
  EXPECT_FALSE(comment.hasChanged(page));
  page.texts["commentFilterListText"] = "comment"; // case differs
  EXPECT_TRUE(comment.hasChanged(page));
  comment.filling = true;
  EXPECT_FALSE(comment.hasChanged(page));
}

TEST_F(SettingsTest, CommitWithoutPageKeepsTheFields) {
  TFilterListDocument doc{testing::settingsFile()};
  doc.resetFilterList();
  doc.addFilter(std::make_unique<TLineNumberObject>(5, 5));
  commitEditor(doc);
  showSelectedEntry(doc);
  EXPECT_EQ(doc.rowText(1), "Add line numbers (5,5)");
  EXPECT_FALSE(doc.entry(1).inEditor);
}

} // namespace
} // namespace tessik
