#include "fake_editor_page.h"
#include "model/description_entries.h"
#include "model/filter_list_document.h"
#include "model/io_entries.h"
#include "model/parameter_entries.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;

// Fixture with a reset document, a fake page and the list of titles announced so far. The title
// callback is set before the reset.
class DocumentTest : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    doc.setEditorPage(&page);
    doc.onTitleChanged = [this](const std::string& title) { titles.push_back(title); };
    doc.resetFilterList();
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> all;
    for (int i = 0; i < doc.count(); ++i) {
      all.push_back(doc.rowText(i));
    }
    return all;
  }

  FakeEditorPage page;
  TFilterListDocument doc{testing::settingsFile()};
  std::vector<std::string> titles;
};

TEST_F(DocumentTest, ResetGivesInputAndOutputWithOutputShown) {
  ASSERT_EQ(doc.count(), 2);
  // New lists skip binary files: converting one as text breaks it.
  EXPECT_EQ(doc.rowText(0), "<file input:recurse,skip binary>");
  EXPECT_EQ(doc.selectedIndex(), 1);
  EXPECT_TRUE(doc.entry(1).shownOnPage);
  EXPECT_EQ(page.activePage, "output");
  EXPECT_FALSE(doc.filterListChanged());
  EXPECT_EQ(doc.applicationTitle(), "Tessik");
  EXPECT_FALSE(doc.canRemoveSelected());
}

TEST_F(DocumentTest, AddingGoesBeforeTheSelectionAndKeepsItShown) {
  doc.addFilter(std::make_unique<TDescriptionObject>(5));
  EXPECT_EQ(rows()[1], "Convert to UPPERCASE");
  // The new entry took index 1, so the output moved to 2 and the selection moved with it.
  EXPECT_EQ(doc.selectedIndex(), 2);
  EXPECT_EQ(page.activePage, "output");
  EXPECT_TRUE(doc.filterListChanged());
  EXPECT_EQ(titles.back(), "Tessik (modified)");

  // With the input selected, the new entry goes to index 1 rather than 0. The selection ends on
  // index 2, the upper-case entry that was at 1 before.
  doc.setSelectedIndex(0);
  doc.addFilter(std::make_unique<TDescriptionObject>(6));
  EXPECT_EQ(rows(), (std::vector<std::string>{doc.rowText(0), "Convert to lowercase",
                                              "Convert to UPPERCASE", doc.rowText(3)}));
  EXPECT_EQ(dynamic_cast<TInputObject*>(&doc.entry(0)) != nullptr, true);
  EXPECT_EQ(doc.selectedIndex(), 2);
}

TEST_F(DocumentTest, SelectingWritesThePageBack) {
  doc.setSelectedIndex(0);
  showSelectedEntry(doc);
  EXPECT_EQ(page.activePage, "input");
  page.checks["fileInputRadio"] = false;
  doc.setSelectedIndex(1);
  showSelectedEntry(doc);
  EXPECT_EQ(doc.rowText(0), "<clipboard input>");
  EXPECT_FALSE(dynamic_cast<TInputObject&>(doc.entry(0)).inputFromFile);
  EXPECT_FALSE(doc.entry(0).shownOnPage);
  EXPECT_TRUE(doc.entry(1).shownOnPage);
  EXPECT_EQ(page.activePage, "output");
}

TEST_F(DocumentTest, NoSelectionShowsTheSecondEntry) {
  commitShownEntry(doc);
  doc.setSelectedIndex(-1);
  showSelectedEntry(doc);
  EXPECT_EQ(doc.selectedIndex(), 1);
  EXPECT_TRUE(doc.entry(1).shownOnPage);
}

TEST_F(DocumentTest, ShowingDoesNotMarkAChange) {
  doc.addFilter(std::make_unique<TNumberObject>(2, 500000));
  doc.setFilterListChanged(false);
  doc.setSelectedIndex(1);
  showSelectedEntry(doc);
  EXPECT_EQ(page.activePage, "number");
  EXPECT_FALSE(doc.filterListChanged());
  // The clamped value differs from the field: a user change event would now mark the list.
  EXPECT_TRUE(doc.selectedEntry()->differsFromPage(page));
}

TEST_F(DocumentTest, RemovingSelectsTheFollowingEntry) {
  doc.addFilter(std::make_unique<TDescriptionObject>(5));
  doc.addFilter(std::make_unique<TDescriptionObject>(6));
  doc.setSelectedIndex(1);
  showSelectedEntry(doc);
  doc.setFilterListChanged(false);
  ASSERT_TRUE(doc.canRemoveSelected());
  EXPECT_TRUE(doc.removeSelected());
  EXPECT_EQ(doc.count(), 3);
  EXPECT_EQ(doc.rowText(1), "Convert to lowercase");
  EXPECT_EQ(doc.selectedIndex(), 1);
  EXPECT_TRUE(doc.entry(1).shownOnPage);
  EXPECT_TRUE(doc.filterListChanged());

  doc.setSelectedIndex(0);
  EXPECT_FALSE(doc.removeSelected());
  doc.setSelectedIndex(2);
  EXPECT_FALSE(doc.removeSelected());
  EXPECT_EQ(doc.count(), 3);
}

TEST_F(DocumentTest, MovingStaysBetweenInputAndOutput) {
  doc.addFilter(std::make_unique<TDescriptionObject>(5));
  doc.addFilter(std::make_unique<TDescriptionObject>(6));
  doc.addFilter(std::make_unique<TDescriptionObject>(7));
  // Input is at 0 and output at 4, so both the source and the target of a move must lie in 1 to 3.
  EXPECT_FALSE(doc.canMove(0, 2));
  EXPECT_FALSE(doc.canMove(4, 2));
  EXPECT_FALSE(doc.canMove(2, 0));
  EXPECT_FALSE(doc.canMove(2, 4));
  EXPECT_FALSE(doc.canMove(2, 5));
  // Title Case moves from 3 to 1, the two entries it passes shift down by one, and the selection
  // follows it.
  EXPECT_TRUE(doc.moveEntry(3, 1));
  EXPECT_EQ(doc.rowText(1), "Convert to Title Case");
  EXPECT_EQ(doc.rowText(2), "Convert to UPPERCASE");
  EXPECT_EQ(doc.selectedIndex(), 1);
  EXPECT_TRUE(doc.moveEntry(1, 3));
  EXPECT_EQ(doc.rowText(3), "Convert to Title Case");
}

TEST_F(DocumentTest, TitleFollowsTheFileName) {
  doc.setFilterListFileName("/lists/Report.FLL");
  EXPECT_EQ(doc.applicationTitle(), "Tessik - Report");
  doc.setFilterListChanged(true);
  EXPECT_EQ(titles.back(), "Tessik - Report (modified)");
  // More than the last extension is cut: a.fll.bak gives a. The changed mark stays when the name
  // changes.
  doc.setFilterListFileName("/lists/a.fll.bak");
  EXPECT_EQ(doc.applicationTitle(), "Tessik - a (modified)");
  doc.resetFilterList();
  EXPECT_EQ(titles.back(), "Tessik");
}

} // namespace
} // namespace tessik
