#include "io/clipboard_ends.h"
#include "model/description_entries.h"
#include "model/fake_editor_page.h"
#include "model/filter_list_document.h"
#include "model/io_entries.h"
#include "run/list_chain.h"
#include "shell/registry_store.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tessik {
namespace {

// The entries read their remembered values; these tests keep them in a settings file of their own.
class CreateFilters : public ::testing::Test {
protected:
  CreateFilters() {
    settings = std::filesystem::temp_directory_path() /
               ("tessik_create_filters_" + std::to_string(::getpid()) + ".ini");
    ::setenv("TESSIK_SETTINGS", settings.c_str(), 1);
    list.resetFilterList();
  }
  ~CreateFilters() override { std::filesystem::remove(settings); }

  int chainLength(const TFilter* head) {
    int length = 0;
    for (; head; head = head->getNext())
      ++length;
    return length;
  }

  std::filesystem::path settings;
  TRegistryStore store;
  TFilterListDocument list{store};
};

TEST_F(CreateFilters, ClipboardModeWithoutConversionsGivesNoChain) {
  EXPECT_EQ(create_filters(list, TChainMode::Clipboard), nullptr);
  EXPECT_EQ(create_filters(list, TChainMode::MiddleOnly), nullptr);
  EXPECT_NE(create_filters(list, TChainMode::Normal), nullptr);
}

TEST_F(CreateFilters, ClipboardModePutsClipboardEndsAroundTheConversions) {
  list.addFilter(std::make_unique<TDescriptionObject>(5));
  list.addFilter(std::make_unique<TDescriptionObject>(6));
  std::unique_ptr<TFilter> chain = create_filters(list, TChainMode::Clipboard);
  ASSERT_NE(chain, nullptr);
  EXPECT_NE(dynamic_cast<TClipboardInput*>(chain.get()), nullptr);
  EXPECT_NE(dynamic_cast<TClipboardOutput*>(chain->lastFilter()), nullptr);
  EXPECT_EQ(chainLength(chain.get()), 4);

  chain = create_filters(list, TChainMode::MiddleOnly);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chainLength(chain.get()), 2);
  EXPECT_EQ(dynamic_cast<TClipboardOutput*>(chain->lastFilter()), nullptr);
}

TEST_F(CreateFilters, AnEntryThatBuildsNothingDoesNotCount) {
  list.addFilter(std::make_unique<TDescriptionObject>(99));
  EXPECT_EQ(create_filters(list, TChainMode::Clipboard), nullptr);
}

// The page shown is written back into its entry before the chain is built.
TEST_F(CreateFilters, TheChainIsBuiltFromTheCommittedPage) {
  testing::FakeEditorPage page;
  list.setEditorPage(&page);
  list.resetFilterList();
  page.checks["outputToFileRadio"] = false;
  std::unique_ptr<TFilter> chain = create_filters(list, TChainMode::Normal);
  EXPECT_EQ(list.rowText(1), "<clipboard output>");
  ASSERT_NE(chain, nullptr);
  EXPECT_NE(dynamic_cast<TClipboardOutput*>(chain->lastFilter()), nullptr);
}

} // namespace
} // namespace tessik
