#include "io/clipboard_ends.h"
#include "io/file_output.h"
#include "model/description_entries.h"
#include "model/fake_editor_page.h"
#include "model/filter_list_document.h"
#include "model/io_entries.h"
#include "run/list_chain.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

// The entries read their remembered values; these tests keep them in a settings file of their own.
class ListChain : public testing::SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    list.resetFilterList();
  }

  static int chainLength(const TFilter* head) {
    int length = 0;
    for (; head; head = head->getNext())
      ++length;
    return length;
  }
  std::unique_ptr<TGenericInput> runChain(TChainMode mode) const {
    return buildRunChain(list, mode, chainContext(list));
  }

  TFilterListDocument list{testing::settingsFile()};
};

TEST_F(ListChain, ClipboardModeWithoutConversionsGivesNoChain) {
  EXPECT_EQ(runChain(TChainMode::Clipboard), nullptr);
  EXPECT_EQ(buildConversionChain(list, chainContext(list)), nullptr);
  EXPECT_NE(runChain(TChainMode::Normal), nullptr);
}

TEST_F(ListChain, ClipboardModePutsClipboardEndsAroundTheConversions) {
  list.addFilter(std::make_unique<TDescriptionObject>(5));
  list.addFilter(std::make_unique<TDescriptionObject>(6));
  std::unique_ptr<TGenericInput> chain = runChain(TChainMode::Clipboard);
  ASSERT_NE(chain, nullptr);
  EXPECT_NE(dynamic_cast<TClipboardInput*>(chain.get()), nullptr);
  EXPECT_NE(dynamic_cast<TClipboardOutput*>(chain->lastFilter()), nullptr);
  EXPECT_EQ(chainLength(chain.get()), 4);

  std::unique_ptr<TFilter> conversions = buildConversionChain(list, chainContext(list));
  ASSERT_NE(conversions, nullptr);
  EXPECT_EQ(chainLength(conversions.get()), 2);
  EXPECT_EQ(dynamic_cast<TClipboardOutput*>(conversions->lastFilter()), nullptr);
}

TEST_F(ListChain, AnEntryThatBuildsNothingDoesNotCount) {
  list.addFilter(std::make_unique<TDescriptionObject>(99));
  EXPECT_EQ(runChain(TChainMode::Clipboard), nullptr);
}

TEST_F(ListChain, AListWithoutAnInputEntryGivesNoRunChain) {
  list.clearEntries();
  EXPECT_EQ(runChain(TChainMode::Normal), nullptr);
  list.appendEntry(std::make_unique<TDescriptionObject>(5));
  list.appendEntry(std::make_unique<TOutputObject>(testing::settingsFile()));
  EXPECT_EQ(runChain(TChainMode::Normal), nullptr);
}

// The chain is built from the entries as they hold their values: the page is not read, the entry
// shown stays shown and its row keeps its text, so what the page holds goes in once committed.
TEST_F(ListChain, TheChainIsBuiltFromTheEntriesAndLeavesThePageAlone) {
  testing::FakeEditorPage page;
  list.setEditorPage(&page);
  list.resetFilterList();
  page.checks["outputToFileRadio"] = false;
  const std::string rowBefore = list.rowText(1);
  std::unique_ptr<TGenericInput> chain = runChain(TChainMode::Normal);
  ASSERT_NE(chain, nullptr);
  EXPECT_NE(dynamic_cast<TFileOutput*>(chain->lastFilter()), nullptr);
  EXPECT_EQ(list.rowText(1), rowBefore);
  EXPECT_TRUE(list.entry(1).shownOnPage);
  EXPECT_EQ(list.selectedIndex(), 1);

  commitShownEntry(list);
  chain = runChain(TChainMode::Normal);
  EXPECT_EQ(list.rowText(1), "<clipboard output>");
  ASSERT_NE(chain, nullptr);
  EXPECT_NE(dynamic_cast<TClipboardOutput*>(chain->lastFilter()), nullptr);
}

} // namespace
} // namespace tessik
