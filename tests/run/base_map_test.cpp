#include "engine/escape_text.h"
#include "model/description_entries.h"
#include "model/filter_list_document.h"
#include "model/registry_store.h"
#include "run/base_map.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tessik {
namespace {

class BaseMap : public ::testing::Test {
protected:
  BaseMap() {
    settings = std::filesystem::temp_directory_path() /
               ("tessik_base_map_" + std::to_string(::getpid()) + ".ini");
    ::setenv("TESSIK_SETTINGS", settings.c_str(), 1);
    list.resetFilterList();
  }
  ~BaseMap() override { std::filesystem::remove(settings); }

  std::filesystem::path settings;
  TRegistryStore store;
  TFilterListDocument list{store};
};

TEST_F(BaseMap, OneUppercaseEntryMapsEachLetterToItsCapital) {
  list.addFilter(std::make_unique<TDescriptionObject>(5)); // "Convert to UPPERCASE"
  std::optional<CharacterMap> map = baseMapOnFilterList(list);
  ASSERT_TRUE(map);
  EXPECT_EQ((*map)['a'], "A");
  EXPECT_EQ((*map)['z'], "Z");
  for (int c : {int('A'), int('0'), int(' '), int('\\'), 0, 9, 13, 127}) {
    SCOPED_TRACE(c);
    EXPECT_EQ((*map)[c], escapeText(std::string(1, static_cast<char>(c))));
  }
  // The ANSI code page's own letters: e acute becomes E acute.
  EXPECT_EQ((*map)[0xE9], "\\201");
  // The list is left as it was.
  EXPECT_EQ(list.count(), 3);
}

TEST_F(BaseMap, AListWithoutConversionsGivesNoMap) {
  EXPECT_FALSE(baseMapOnFilterList(list));
  list.addFilter(std::make_unique<TDescriptionObject>(99)); // a comment: builds no filter
  EXPECT_FALSE(baseMapOnFilterList(list));
}

} // namespace
} // namespace tessik
