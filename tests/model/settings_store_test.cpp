#include "fake_editor_page.h"
#include "model/component_stream.h"
#include "model/filter_list_document.h"
#include "model/io_entries.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;

// Counts what the entries ask of it; refuses to be read when told to.
class CountingStore : public TMemorySettingsStore {
public:
  bool read(std::span<TSettingsValue> wanted) override {
    ++reads;
    return !unreadable && TMemorySettingsStore::read(wanted);
  }
  void write(std::span<const TSettingsValue> given) override {
    ++writes;
    TMemorySettingsStore::write(given);
  }
  bool unreadable = false;
  int reads = 0;
  int writes = 0;
};

TEST(SettingsStore, AValueOfAnotherKindOrMissingKeepsItsDefault) {
  TMemorySettingsStore store;
  store.values["spacesPerTab"] = std::string("4");
  store.values["lineNumberStart"] = std::int32_t{7};
  std::vector<TSettingsValue> wanted = {
      {"spacesPerTab", std::int32_t{8}}, {"lineNumberStart", std::int32_t{100}}, {"absent", true}};
  EXPECT_TRUE(store.read(wanted));
  EXPECT_EQ(std::get<std::int32_t>(wanted[0].value), 8);
  EXPECT_EQ(std::get<std::int32_t>(wanted[1].value), 7);
  EXPECT_TRUE(std::get<bool>(wanted[2].value));
}

// A committed page is remembered in the store the entry is handed, in one batch, and the next
// new entry of the kind starts from it; nothing touches the settings file.
TEST(SettingsStore, ACommitIsRememberedInTheStoreHandedIn) {
  CountingStore store;
  TSearchObject first(store);
  EXPECT_EQ(store.reads, 1);
  FakeEditorPage page;
  first.showOnPage(page);
  page.texts["searchString"] = "cat";
  page.texts["replaceString"] = "dog";
  page.checks["wholeWord"] = true;
  first.takeFromPage(page, store);
  EXPECT_EQ(store.writes, 1);
  TSearchObject second(store);
  EXPECT_EQ(second.searchString, "cat");
  EXPECT_EQ(second.replaceString, "dog");
  EXPECT_FALSE(second.caseMatch);
  EXPECT_TRUE(second.wholeWord);
}

// A store that cannot be read leaves the kind's defaults; all 256 map values are one batch.
TEST(SettingsStore, AnUnreadableStoreLeavesTheDefaults) {
  CountingStore store;
  store.unreadable = true;
  store.values["convertTo"] = std::int32_t{0};
  TEOLObject eol(store);
  EXPECT_EQ(eol.convertTo, 2);
  EXPECT_EQ(eol.fixedLength, 80);
  store.unreadable = false;
  store.values["rUser_65"] = std::string("alpha");
  TUserObject map(store);
  EXPECT_EQ(map.map[65], "alpha");
  EXPECT_EQ(map.map[66], "B");
  EXPECT_EQ(store.reads, 2);
}

// Entries read from a file, and the command line's, never ask the store; the document's new
// input and output entries do.
TEST(SettingsStore, OnlyNewEntriesAskTheStore) {
  CountingStore store;
  store.values["testMode"] = false;
  TFilterListDocument list(store);
  list.resetFilterList();
  EXPECT_EQ(store.reads, 2);
  EXPECT_FALSE(dynamic_cast<TOutputObject&>(list.entry(1)).testMode);
  TLineNumberObject numbers(5, 1);
  TEOLObject fromFileEntry(fromFile);
  EXPECT_EQ(store.reads, 2);
  EXPECT_EQ(store.writes, 0);
}

} // namespace
} // namespace tessik
