#include "engine/progress_sink.h"
#include "fake_editor_page.h"
#include "model/description_entries.h"
#include "model/file_history.h"
#include "model/filter_list_commands.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/recipe_file.h"
#include "support/temp_folder.h"

#include <deque>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;
using testing::TempFolder;

TEST(FileHistoryTest, SameFileTwiceStaysOnceAndASixthDropsTheOldest) {
  TFileHistory history;
  for (const char* path : {"/a.fll", "/b.fll", "/a.fll"}) {
    history.add(path);
  }
  // Adding /a.fll again moves it to the front instead of storing it twice, so /b.fll is now
  // second.
  EXPECT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0], "/a.fll");
  EXPECT_EQ(history[1], "/b.fll");
  // Exact comparison: another case is another file.
  history.add("/A.fll");
  EXPECT_EQ(history.size(), 3u);
  for (const char* path : {"/c.fll", "/d.fll", "/e.fll"}) {
    history.add(path);
  }
  // Before the loop the order is A, a, b. Adding c and d fills the five places, and e then pushes
  // out /b.fll, the oldest.
  const TFileHistory::Places expected{"/e.fll", "/d.fll", "/c.fll", "/A.fll", "/a.fll"};
  EXPECT_EQ(history.places(), expected);
}

TEST(FileHistoryTest, StoredPlacesEndAtTheFirstEmptyOne) {
  // The empty second place ends the history, so /c behind it is dropped. Reading a place past the
  // size gives an empty text.
  TFileHistory history(TFileHistory::Places{"/a", "", "/c", "", ""});
  EXPECT_EQ(history.size(), 1u);
  EXPECT_EQ(history[2], "");
}

// Fixture with a fresh two-entry list and a stored list on disk. The page is declared before the
// document that points to it, and the document before the commands that work on it, so each is
// destroyed after its user.
class ListCommandsTest : public SettingsTest {
protected:
  void SetUp() override {
    // Must come first: it points the settings at the fresh file before resetFilterList builds a
    // new list from them.
    SettingsTest::SetUp();
    doc.setEditorPage(&page);
    doc.resetFilterList();
    commands.ask = [this](const std::string& question) {
      questions.push_back(question);
      // An empty queue answers Cancel, so a question that a test did not expect stops the command
      // instead of letting it go on.
      std::int16_t answer = answers.empty() ? std::int16_t{kAnswerCancel} : answers.front();
      if (!answers.empty()) {
        answers.pop_front();
      }
      return answer;
    };
    commands.chooseSaveFile = [this](const std::string&) { return saveAs; };
    commands.showError = [this](const std::string& text) { errors.push_back(text); };
    // Shown and logged errors go to the same vector, so a check for one error covers both ways of
    // reporting.
    commands.logError = [this](const std::string& text) { errors.push_back(text); };
    // A stored list with one conversion.
    TFilterListDocument other{testing::settingsFile()};
    other.resetFilterList();
    other.addFilter(std::make_unique<TDescriptionObject>(5));
    other.fileList = {"/data/*.txt"};
    stored = folder.write("stored.fll", filterListBytes(other));
  }
  // An unsaved list with one conversion of its own.
  void changeList() {
    doc.addFilter(std::make_unique<TDescriptionObject>(6));
    ASSERT_TRUE(doc.filterListChanged());
  }

  TempFolder folder;
  FakeEditorPage page;
  TFilterListDocument doc{testing::settingsFile()};
  TFilterListCommands commands{doc};
  std::deque<std::int16_t> answers;
  std::optional<std::string> saveAs;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
  std::string stored;
};

TEST_F(ListCommandsTest, OpeningAChangedListAsksFirst) {
  struct Case {
    const char* name;
    std::int16_t answer;
    bool saveDialogChoosesFile;
    bool loaded;
    bool savedFirst;
  };
  const Case cases[] = {
      {"Yes, saved", kAnswerYes, true, true, true},
      {"Yes, save dialog cancelled", kAnswerYes, false, false, false},
      {"No", kAnswerNo, false, true, false},
      {"Cancel", kAnswerCancel, false, false, false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.resetFilterList();
    questions.clear();
    changeList();
    answers = {c.answer};
    // A new name per case, so whether the file exists depends on this case alone.
    const std::string mine = folder / ("mine" + std::to_string(++number) + ".fll");
    saveAs = c.saveDialogChoosesFile ? std::optional(mine) : std::nullopt;
    commands.open(stored);
    EXPECT_EQ(questions, std::vector<std::string>{"Filter list has changed. Save it first?"});
    // After Yes with a cancelled save dialog nothing was saved, so the list stays open, unnamed
    // and changed, just as after Cancel.
    EXPECT_EQ(doc.filterListFileName, c.loaded ? stored : (c.savedFirst ? mine : ""));
    EXPECT_EQ(doc.filterListChanged(), !c.loaded);
    // Loaded: input, UPPERCASE, output. Kept: input, lowercase, output.
    ASSERT_EQ(doc.count(), 3);
    EXPECT_EQ(doc.entry(1).title(), c.loaded ? "Convert to UPPERCASE" : "Convert to lowercase");
    EXPECT_EQ(testing::fileExists(mine), c.savedFirst);
  }
}

TEST_F(ListCommandsTest, ClosingAChangedListAsksUnlessQuitting) {
  struct Case {
    const char* name;
    std::int16_t answer;
    bool saveDialogChoosesFile;
    bool quitWhenDone;
    bool mayClose;
    std::size_t questions;
  };
  const Case cases[] = {
      {"Yes, saved", kAnswerYes, true, false, true, 1},
      {"Yes, save dialog cancelled", kAnswerYes, false, false, false, 1},
      {"No", kAnswerNo, false, false, true, 1},
      {"Cancel", kAnswerCancel, false, false, false, 1},
      {"quitting after a command-line run", kAnswerCancel, false, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.resetFilterList();
    questions.clear();
    changeList();
    answers = {c.answer};
    saveAs = c.saveDialogChoosesFile ? std::optional(folder / "closed.fll") : std::nullopt;
    // In the last case the queue holds Cancel, so asking by mistake would also show as a refused
    // close.
    EXPECT_EQ(commands.closeQuery(c.quitWhenDone), c.mayClose);
    EXPECT_EQ(questions.size(), c.questions);
    if (c.questions > 0) {
      EXPECT_EQ(questions[0], "Filter list has changed. Save it before exiting?");
    }
  }
}

TEST_F(ListCommandsTest, AFailedSaveKeepsTheListChanged) {
  changeList();
  const std::string locked = folder.write("locked.fll", "old");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  // Root may write in spite of the file mode, and the save would then succeed, so the test is
  // skipped there.
  if (::access(locked.c_str(), W_OK) == 0) {
    GTEST_SKIP() << "root writes read-only files";
  }
  saveAs = locked;
  commands.saveAs();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(locked), std::string::npos);
  EXPECT_TRUE(doc.filterListChanged());
  EXPECT_NE(doc.applicationTitle().find(" (modified)"), std::string::npos);
  // The old content must survive a save that fails.
  EXPECT_EQ(testing::readFile(locked), "old");
}

TEST_F(ListCommandsTest, SaveAsWritesTheListAndNamesIt) {
  changeList();
  saveAs = folder / "new.fll";
  commands.saveAs();
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(doc.filterListChanged());
  EXPECT_EQ(doc.filterListFileName, *saveAs);
  EXPECT_EQ(testing::readFile(*saveAs), filterListBytes(doc));
  EXPECT_EQ(commands.history[0], *saveAs);
}

TEST_F(ListCommandsTest, AnUnreadableListIsReportedAndKeepsItsName) {
  const std::string missing = folder / "missing.fll";
  commands.open(missing);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(missing), std::string::npos);
  // The failed open still renames the document, and it leaves just the input and output entries.
  EXPECT_EQ(doc.filterListFileName, missing);
  EXPECT_EQ(doc.count(), 2);
  // The item stays in the history.
  EXPECT_EQ(commands.history[0], missing);
}

TEST_F(ListCommandsTest, ADamagedListIsNotOverwrittenByTheNextSave) {
  // Only part of it can be read: saving that part under its name would lose the rest.
  std::string bytes = testing::readFile(stored);
  bytes.resize(bytes.size() - 7);
  const std::string damaged = folder.write("damaged.fll", bytes);
  commands.open(damaged);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(damaged), std::string::npos);
  EXPECT_EQ(doc.filterListFileName, "");
  saveAs = folder / "elsewhere.fll";
  commands.save();
  EXPECT_EQ(testing::readFile(damaged), bytes);
  EXPECT_EQ(doc.filterListFileName, *saveAs);
}

TEST_F(ListCommandsTest, InsertGoesAfterTheInputEntryAndMarksTheList) {
  // Index 0 is the input entry. Inserting before it would push it from first place, so the new
  // entry goes to index 1.
  doc.setSelectedIndex(0);
  commands.insert(stored);
  ASSERT_EQ(doc.count(), 3);
  EXPECT_EQ(doc.entry(1).title(), "Convert to UPPERCASE");
  EXPECT_TRUE(doc.filterListChanged());
  EXPECT_EQ(doc.filterListFileName, "");
  EXPECT_TRUE(doc.fileList.empty());
  EXPECT_EQ(commands.history.size(), 0u);
}

// The File menu's commands open, insert, save and save as recipes as they do filter list files:
// the name decides how a list is saved, what a file holds how it is read.
TEST_F(ListCommandsTest, RecipesAreOpenedInsertedAndSavedAsFilterListFilesAre) {
  const std::string recipe = folder.write("tidy.tessik", "# Tidy\n--add=remove-trailing-blanks\n"
                                                         "--add=rot13\n--file=*.txt\n");
  commands.open(recipe);
  ASSERT_TRUE(errors.empty()) << errors[0];
  ASSERT_EQ(doc.count(), 4);
  EXPECT_EQ(doc.entry(1).title(), "Remove blanks from End of Line");
  EXPECT_EQ(doc.entry(2).title(), "Unscramble (ROT13)");
  EXPECT_EQ(doc.fileList, std::vector<std::string>{"*.txt"});
  EXPECT_EQ(doc.applicationTitle(), "Tessik - tidy");
  EXPECT_FALSE(doc.filterListChanged());

  doc.setSelectedIndex(1);
  commands.insert(stored);
  EXPECT_EQ(doc.entry(1).title(), "Convert to UPPERCASE");
  commands.save();
  EXPECT_FALSE(doc.filterListChanged());
  EXPECT_EQ(testing::readFile(recipe), recipeText(doc));
  EXPECT_TRUE(testing::readFile(recipe).starts_with("# Tessik recipe"));

  saveAs = folder / "tidy.fll";
  commands.saveAs();
  EXPECT_EQ(testing::readFile(*saveAs), filterListBytes(doc));
  saveAs = folder / "again.tessik";
  commands.saveAs();
  EXPECT_EQ(testing::readFile(*saveAs), testing::readFile(recipe));
  EXPECT_EQ(doc.applicationTitle(), "Tessik - again");

  // A recipe with an error is named with its line, and nothing of it is read.
  const std::string bad = folder.write("bad.tessik", "--add=rot13\n--add=rot-13\n");
  commands.open(bad);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with(bad + ":2: no conversion or entry is named")) << errors[0];
  EXPECT_EQ(doc.count(), 2);
}

} // namespace
} // namespace tessik
