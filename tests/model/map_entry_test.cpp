#include "engine/escape_text.h"
#include "fake_editor_page.h"
#include "model/map_entry.h"
#include "support/chain_harness.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::FakeEditorPage;
using testing::SettingsTest;

// Binary mode writes the line ends exactly as the test gives them.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

TEST(UserObject, Captions) {
  TUserObject map(fromFile);
  EXPECT_EQ(map.title(), "Map");
  map.fileName = "/maps/Greek.map";
  EXPECT_EQ(map.title(), "Greek - Map");
  map.fileName = "/data/x.mapping.map";
  // The caption drops the folder and the first ".map" in the name, not the ending: "x.mapping.map"
  // loses the ".map" of ".mapping" and keeps its last one.
  EXPECT_EQ(map.title(), "xping.map - Map");
  map.fileName = "/data/plain.udt";
  EXPECT_EQ(map.title(), "plain.udt - Map");
}

TEST_F(SettingsTest, FreshMapLeavesEveryCharacter) {
  TUserObject map{testing::settingsFile()};
  for (int n = 0; n < 256; ++n) {
    EXPECT_EQ(map.map[n], escapeText(std::string(1, static_cast<char>(n)))) << n;
  }
  EXPECT_EQ(map.title(), "Map");
}

TEST_F(SettingsTest, MapGridShowsCommitsAndRemembers) {
  TUserObject map{testing::settingsFile()};
  FakeEditorPage page;
  map.showOnPage(page);
  EXPECT_EQ(page.activePage, "map");
  EXPECT_EQ(page.cell("userReplacement", 2, 0), "Replacement Text");
  EXPECT_EQ(page.cell("userReplacement", 0, 66), "65");
  EXPECT_EQ(page.cell("userReplacement", 1, 66), "A");
  EXPECT_EQ(page.cell("userReplacement", 2, 66), "A");
  EXPECT_FALSE(map.differsFromPage(page));
  page.setCell("userReplacement", 2, 66, "alpha");
  page.setCell("userReplacement", 2, 10, std::string(300, 'z'));
  EXPECT_TRUE(map.differsFromPage(page));
  map.takeFromPage(page, testing::settingsFile());
  EXPECT_EQ(map.map[65], "alpha");
  EXPECT_EQ(map.map[9], std::string(255, 'z'));
  TUserObject next{testing::settingsFile()};
  EXPECT_EQ(next.map[65], "alpha");
  EXPECT_EQ(next.map[66], "B");
}

TEST_F(SettingsTest, CommandLineMapLeavesUnlistedCodesEmpty) {
  std::string path = tempPath("one.map");
  writeFile(path, ";comment\r\n65 a\r\n");
  TUserObject fromCommandLine(path);
  EXPECT_EQ(fromCommandLine.loadError(), "");
  EXPECT_EQ(fromCommandLine.map[65], "a");
  // A map constructed from a path starts out empty, so code 66, which the file does not list,
  // deletes its character.
  EXPECT_EQ(fromCommandLine.map[66], "");
  EXPECT_EQ(fromCommandLine.title(), "one - Map");

  TUserObject edited{testing::settingsFile()};
  EXPECT_EQ(edited.loadFromTextFile(path), "");
  EXPECT_EQ(edited.map[65], "a");
  // Loading into an existing map changes only the listed codes, so "B" stays.
  EXPECT_EQ(edited.map[66], "B");
}

TEST_F(SettingsTest, MissingMapKeepsTheNewName) {
  TUserObject map{testing::settingsFile()};
  std::string path = tempPath("none.map");
  EXPECT_EQ(map.loadFromTextFile(path), "Couldn't open " + path);
  // The file name is taken over even though the load fails, while the replacements remain as they
  // were.
  EXPECT_EQ(map.title(), "none - Map");
  EXPECT_EQ(map.map[65], "A");
}

TEST_F(SettingsTest, SavingTakesTheGridAsShown) {
  TUserObject map{testing::settingsFile()};
  FakeEditorPage page;
  map.showOnPage(page);
  page.setCell("userReplacement", 2, 66, "\\032");
  std::string path = tempPath("saved.map");
  EXPECT_EQ(map.saveToTextFile(path, &page), "");
  EXPECT_EQ(map.fileName, path);
  TUserObject loaded(path);
  EXPECT_EQ(loaded.map[65], "\\032");
  EXPECT_EQ(loaded.map[66], "B");
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

TEST(UserObject, BuildsTheMapFilter) {
  TUserObject map(fromFile);
  for (int n = 0; n < 256; ++n) {
    map.map[n] = escapeText(std::string(1, static_cast<char>(n)));
  }
  map.map['\t'] = "\\032\\032";
  map.map['x'] = "";
  std::unique_ptr<TFilter> chain;
  std::string got = testing::runWhole(
                        [&](std::unique_ptr<TFilter> tail) {
                          auto head = map.buildFilters(std::move(tail), {});
                          map.map['a'] = "changed later"; // the filter has its own table
                          return head;
                        },
                        "a\tx!")
                        .text();
  EXPECT_EQ(got, "a  !");
}

} // namespace
} // namespace tessik
