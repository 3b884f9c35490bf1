#include "shell/data_folders.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::TempFolder;

// Keeps the order of the items, so comparing captions checks the sorting as well.
std::vector<std::string> captions(const std::vector<TFolderItem>& items) {
  std::vector<std::string> out;
  for (const TFolderItem& item : items) {
    out.push_back(item.caption);
  }
  return out;
}

TEST(DataFolders, AListAndATextFileGiveOneItem) {
  TempFolder tasks;
  tasks.write("Tidy.fll", "TPF0");
  tasks.write("notes.txt", "text");
  std::vector<TFolderItem> items = scanDataFolders({tasks.path()}, ".fll");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].caption, "Tidy");
  EXPECT_EQ(items[0].path, tasks / "Tidy.fll");
  // Scanning again finds the same, not more.
  EXPECT_EQ(scanDataFolders({tasks.path()}, ".fll").size(), 1u);
}

// Filter list files and recipes stand together in a task folder, in name order.
TEST(DataFolders, SeveralExtensionsAreListedTogether) {
  TempFolder tasks;
  for (const char* name : {"b.tessik", "a.fll", "c.FLL", "a.tessik", "notes.txt", ".tessik"})
    tasks.write(name, "x");
  const std::vector<TFolderItem> items = scanDataFolders({tasks.path()}, {".fll", ".tessik"});
  EXPECT_EQ(captions(items), (std::vector<std::string>{"a", "a", "b", "c"}));
  EXPECT_EQ(items[1].path, tasks / "a.tessik");
}

TEST(DataFolders, NamesAreKeptAsTheyAreAndSortedBytewise) {
  TempFolder tasks;
  // The ending matches in either case, and just one is removed, so "x.fll.fll" becomes "x".
  // "a.flls" has another ending, and ".fll" would leave an empty caption; neither is listed.
  for (const char* name : {"b&w.fll", "Tidy.FLL", "tidy.fll", "x.fll.fll", "a.flls", ".fll"}) {
    tasks.write(name, "TPF0");
  }
  tasks.makeFolder("folder.fll");
  // A link to a file counts as a file, while the folder above is passed over despite its ending.
  std::filesystem::create_symlink(tasks / "tidy.fll", tasks / "link.fll");
  std::vector<TFolderItem> items = scanDataFolders({tasks.path()}, ".fll");
  // By byte value capitals come before small letters, so "Tidy" is ahead of "b&w", and "Tidy" and
  // "tidy" stay two items.
  EXPECT_EQ(captions(items), (std::vector<std::string>{"Tidy", "b&w", "link", "tidy", "x"}));
  EXPECT_EQ(items[0].path, tasks / "Tidy.FLL");
  EXPECT_EQ(items[4].path, tasks / "x.fll.fll");
}

TEST(DataFolders, TheUsersFileHidesTheShippedOneOfTheSameName) {
  TempFolder user;
  TempFolder shipped;
  user.write("Greek.map", "65 a\r\n");
  shipped.write("Greek.map", "65 b\r\n");
  shipped.write("Cyrillic.map", "");
  // The user's folder comes first, which gives it priority. The missing folder adds nothing and
  // does not stop the scan.
  std::vector<TFolderItem> items =
      scanDataFolders({user.path(), shipped.path(), user / "missing/"}, ".map");
  // Greek stays ahead of Cyrillic, so the order of the folders counts before the order of names.
  ASSERT_EQ(captions(items), (std::vector<std::string>{"Greek", "Cyrillic"}));
  EXPECT_EQ(items[0].path, user / "Greek.map");
  EXPECT_EQ(items[1].path, shipped / "Cyrillic.map");
}

class DataFolderPlaces : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"TESSIK_DATA_HOME", "XDG_DATA_HOME", "HOME", "TESSIK_SHARE_DIR"}) {
      const char* value = std::getenv(name);
      // The value is copied before the variable is removed, since the pointer from getenv may not
      // survive that. An empty optional records that the variable was not set, which differs from
      // being set to empty text.
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(DataFolderPlaces, TheUsersFoldersFollowTheBaseDirectories) {
  ::setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(userDataFolder(TDataKind::TaskMenu), "/home/ann/.local/share/tessik/TaskMenu/");
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  // A relative XDG_DATA_HOME is ignored, and the folder under HOME is used as if it were not set.
  EXPECT_EQ(userDataFolder(TDataKind::Maps), "/home/ann/.local/share/tessik/Maps/");
  ::setenv("XDG_DATA_HOME", "/data/ann/", 1);
  // An absolute value is used, and its trailing slash is not doubled.
  EXPECT_EQ(userDataFolder(TDataKind::Maps), "/data/ann/tessik/Maps/");
  ::setenv("TESSIK_DATA_HOME", "/tmp/t", 1);
  // TESSIK_DATA_HOME wins although XDG_DATA_HOME is still set, and no "tessik" part is added to
  // it.
  EXPECT_EQ(userDataFolder(TDataKind::TaskMenu), "/tmp/t/TaskMenu/");

  // Without an override the path is built from the program's folder, and the ".." stays in it as
  // text.
  EXPECT_EQ(shippedDataFolder(TDataKind::Maps, "/usr/bin"), "/usr/bin/../share/tessik/Maps/");
  ::setenv("TESSIK_SHARE_DIR", "/opt/tessik", 1);
  EXPECT_EQ(shippedDataFolder(TDataKind::TaskMenu, "/usr/bin"), "/opt/tessik/TaskMenu/");
}

TEST_F(DataFolderPlaces, TheUsersFolderIsMadeOnFirstUse) {
  TempFolder home;
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  std::string problem;
  std::string folder = makeUserDataFolder(TDataKind::TaskMenu, problem);
  EXPECT_EQ(folder, home / "data/tessik/TaskMenu/");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(problem, "");

  // A plain file where a parent folder is needed makes creation fail. The result is then empty,
  // and the problem text names the folder that was wanted.
  home.write("file", "");
  ::setenv("XDG_DATA_HOME", (home / "file").c_str(), 1);
  EXPECT_EQ(makeUserDataFolder(TDataKind::Maps, problem), "");
  EXPECT_NE(problem.find(home / "file/tessik/Maps/"), std::string::npos) << problem;
}

} // namespace
} // namespace tessik
