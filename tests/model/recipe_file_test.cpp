#include "fake_editor_page.h"
#include "model/component_stream.h"
#include "model/entry_catalogue.h"
#include "model/entry_options.h"
#include "model/file_program_entries.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/parameter_entries.h"
#include "model/recipe_file.h"
#include "model/settings_store.h"
#include "recipe_round_trip.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::SettingsTest;

std::string sourceFile(const std::string& name) {
  return testing::readFile(std::string(TESSIK_SOURCE_DIR) + "/" + name);
}

// The rows' captions, one a line.
std::string captions(const TFilterListDocument& list) {
  std::string text;
  for (int i = 0; i < list.count(); ++i)
    text += list.rowText(i) + "\n";
  return text;
}

// The bundled list, as a recipe: what a user meets first.
TEST(RecipeFile, TheBundledListReadsAsOptionsOfTheCommandLine) {
  TMemorySettingsStore settings;
  TFilterListDocument list(settings);
  readFilterListBytes(sourceFile("samples/tidy.fll"), false, list, true);
  EXPECT_EQ(recipeText(list),
            "# Tessik recipe: each line is an option of tessik (tessik --help tells them all)\n"
            "--text=windows\n"
            "--input=confirm=no,subfolders=no,binary=skip,from=files\n"
            "--add=end-of-line,from=auto,length=0,remove-bad=yes,to=unix\n"
            "--add=remove-trailing-blanks\n"
            "--add=tabs-to-spaces,width=4\n"
            "--test-mode=yes\n"
            "--keep-date=no\n"
            "--output=to=files,new-extension=no,extension=.txt,new-folder=no,folder=/tmp/\n");
}

TEST(RecipeFile, CommentsFilesAndLongEntriesHaveLinesOfTheirOwn) {
  TMemorySettingsStore settings;
  TFilterListDocument list(settings);
  list.comments = "Tidies the notes,\r\n\r\nthen numbers them\r\n";
  list.fileList = {"*.txt", "notes, old/*.*", " lead"};
  TOptionProblem problem;
  list.appendEntry(entryFromOptions("character-map,file=/maps/upper.map,97=A,98=B,99=C,100=D,"
                                    "101=E,102=F,103=G,104=H,105=I,106=J,107=K,108=L,109=M",
                                    problem));
  list.appendEntry(entryFromOptions("search-replace,search=\"a,b\",replace=\"\\t\"", problem));
  EXPECT_EQ(recipeText(list),
            "# Tessik recipe: each line is an option of tessik (tessik --help tells them all)\n"
            "--comment=\"Tidies the notes,\"\n"
            "--comment=\n"
            "--comment=then numbers them\n"
            "--file=*.txt\n"
            "--file=notes, old/*.*\n"
            "--file=\" lead\"\n"
            "--add=character-map,file=/maps/upper.map,97=A,98=B,99=C,100=D,101=E,102=F,103=G,104=H,"
            "105=I,106=J,\n"
            "    107=K,108=L,109=M\n"
            "--add=search-replace,search=\"a,b\",replace=\"\\t\",case=ignore,whole-words=no\n");
  testing::expectRecipeRoundTrip(list);
}

// Written by hand: comments, blank lines, CR LF, a byte order mark, lines that go on, options
// without "--", and the input and output lines anywhere. The input entry comes first and the
// output entry last; what a line leaves out is what a new entry has on a fresh installation, not
// what the user last committed.
TEST_F(SettingsTest, RecipesWrittenByHandRead) {
  testing::settingsFile().values["testMode"] = false;
  testing::settingsFile().values["spacesPerTab"] = std::int32_t{3};
  const std::string recipe = "\xEF\xBB\xBF# Tidy my notes\r\n"
                             "\r\n"
                             "--output=keep-date=no\r\n"
                             "  add=tabs-to-spaces   \r\n"
                             "--add=search-replace,\r\n"
                             "    search=colour,\n"
                             "# the British spelling goes\n"
                             "    replace=color,\n"
                             "--text=unix\n"
                             "--add=rot13\n"
                             "--file=*.txt\n";
  TFilterListContents contents;
  readRecipe(recipe, "notes.tessik", contents);
  TFilterListDocument list(testing::settingsFile());
  list.resetFilterList();
  list.placeFileContents(contents, false, true);
  EXPECT_EQ(captions(list), "<file input:recurse,skip binary>\n"
                            "Convert Tabs to Spaces (8)\n"
                            "Replace 'colour' with 'color'\n"
                            "Unscramble (ROT13)\n"
                            "<file output:test mode>\n");
  EXPECT_EQ(list.textMode(), TTextMode::Unix);
  EXPECT_EQ(list.fileList, std::vector<std::string>{"*.txt"});
  EXPECT_EQ(list.comments, "");
}

// Without input or output lines a recipe holds conversions only: opened, it keeps the new list's
// own input and output entries; inserted, its conversions go before the selected entry.
TEST_F(SettingsTest, ARecipeOfConversionsOnlyIsInsertedAsAListWithoutEnds) {
  TFilterListContents contents;
  readRecipe("--add=upper-case\n--add=rot13\n", "", contents);
  TFilterListDocument list(testing::settingsFile());
  list.resetFilterList();
  list.addFilter(std::make_unique<TDescriptionObject>(6));
  list.setSelectedIndex(1);
  list.placeFileContents(contents, true, false);
  EXPECT_EQ(captions(list), "<file input:recurse,skip binary>\n"
                            "Convert to UPPERCASE\n"
                            "Unscramble (ROT13)\n"
                            "Convert to lowercase\n"
                            "<file output:test mode>\n");
}

TEST(RecipeFile, ErrorsNameTheFileTheLineAndWhatWasExpected) {
  struct Case {
    std::string recipe;
    std::string_view error;
  };
  const Case cases[] = {
      {"# Tidy\n--add=upper-case\n--add=rot-13\n--add=rot13\n",
       "tidy.tessik:3: no conversion or entry is named \"rot-13\" (did you mean rot13?); tessik "
       "--help lists the names"},
      {"--add=search-replace,\n  search=a,\n\n  serch=b\n",
       "tidy.tessik:4: search-replace has no field \"serch\" (did you mean search?); its fields "
       "are search, replace, case, whole-words"},
      {"--ad=rot13\n",
       "tidy.tessik:1: expected --add=, --input=, --output=, --text=, --test-mode=, --keep-date=, "
       "--file= or --comment=, not \"--ad=rot13\" (did you mean --add?)"},
      {"rot13\n", "tidy.tessik:1: expected --add=, --input=, --output=, --text=, --test-mode=, "
                  "--keep-date=, --file= or --comment=, not \"rot13\""},
      {"--add\n", "tidy.tessik:1: expected --add=, --input=, --output=, --text=, --test-mode=, "
                  "--keep-date=, --file= or --comment=, not \"--add\" (it takes a value: "
                  "--add=...)"},
      {"--text=dos\n", "tidy.tessik:1: text= takes windows|unix|detect, not \"dos\""},
      {"\n\n--test-mode=maybe\n", "tidy.tessik:3: test-mode= takes yes|no, not \"maybe\""},
      {"--input=subfolder\n", "tidy.tessik:1: input has no field \"subfolder\" (did you mean "
                              "subfolders?); its fields are confirm, subfolders, binary, from, "
                              "text"},
      {"--file=\"a\n", "tidy.tessik:1: the quoted value has no closing \""},
      {"--comment=\"a\" b\n", "tidy.tessik:1: expected nothing after the closing \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    TFilterListContents contents;
    contents.fileVersion = 7;
    try {
      readRecipe(c.recipe, "tidy.tessik", contents);
      ADD_FAILURE() << "no error";
    } catch (const TStreamError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    // Nothing of a recipe with an error is taken.
    EXPECT_TRUE(contents.entries.empty());
    EXPECT_FALSE(contents.version);
    EXPECT_EQ(contents.fileVersion, 7);
  }
}

// Files are told apart by what they hold, whatever their names; a list is saved by its name.
TEST_F(SettingsTest, FilesAreReadByWhatTheyHoldAndSavedByTheirNames) {
  testing::TempFolder folder;
  TFilterListDocument list(testing::settingsFile());
  list.resetFilterList();
  list.addFilter(std::make_unique<TDescriptionObject>(29));
  list.fileList = {"*.txt"};
  const std::string recipe = recipeText(list);
  const std::string bytes = filterListBytes(list);

  saveFilterListFile(folder / "tidy.tessik", list);
  saveFilterListFile(folder / "TIDY.TESSIK", list);
  saveFilterListFile(folder / "tidy.fll", list);
  saveFilterListFile(folder / "tidy", list);
  EXPECT_EQ(testing::readFile(folder / "tidy.tessik"), recipe);
  EXPECT_EQ(testing::readFile(folder / "TIDY.TESSIK"), recipe);
  EXPECT_EQ(testing::readFile(folder / "tidy.fll"), bytes);
  EXPECT_EQ(testing::readFile(folder / "tidy"), bytes);

  const std::string recipeAsFll = folder.write("recipe.fll", recipe);
  const std::string binaryAsRecipe = folder.write("binary.tessik", bytes);
  for (const std::string& path : {recipeAsFll, binaryAsRecipe}) {
    SCOPED_TRACE(path);
    TFilterListDocument back(testing::settingsFile());
    readFilterListFile(path, false, back, true);
    EXPECT_EQ(filterListBytes(back), bytes);
  }

  // A file that is neither is named as the filter list reader names it.
  const std::string empty = folder.write("empty.fll", "");
  TFilterListDocument back(testing::settingsFile());
  EXPECT_THROW(readFilterListFile(empty, false, back, true), TStreamError);
  try {
    readFilterListFile(folder.write("bad.tessik", "--add=frobnicate\n"), false, back, true);
    FAIL();
  } catch (const TStreamError& error) {
    EXPECT_EQ(std::string(error.what()).rfind(folder / "bad.tessik:1: no conversion", 0), 0u)
        << error.what();
  }
  // An empty recipe is an empty list; one saved as UTF-16 is named for what it is not.
  TFilterListContents none;
  readFilterListFile(folder.write("empty.tessik", ""), none);
  EXPECT_TRUE(none.entries.empty());
  const std::string wide = folder.write("wide.tessik", "-\0-\0a\0d\0d\0"s);
  try {
    readFilterListFile(wide, none);
    FAIL();
  } catch (const TStreamError& error) {
    EXPECT_EQ(std::string(error.what()),
              wide + ": a recipe is UTF-8 text, and this file holds NUL bytes");
  }
  EXPECT_EQ(shownFilterListName("/home/ann/tidy.tessik"), "tidy");
  EXPECT_EQ(shownFilterListName("/home/ann/Tidy.Tessik"), "Tidy");
}

// Seeded random lists: every kind and variant with random values, comments and files with any
// bytes, odd lists with a second output entry or none at all.
TEST(RecipeFile, RandomListsRoundTrip) {
  std::mt19937 random(20260413);
  const std::vector<TNamedEntry> names = entryNames();
  const auto text = [&] {
    TCommentObject holder(fromFile);
    while (holder.comment.empty())
      testing::fillWithRandomValues(holder, random, false);
    return holder.comment;
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TMemorySettingsStore settings;
    TFilterListDocument list(settings);
    if (round % 7 != 0)
      list.appendEntry(freshEntry(TInputObject::entryKind));
    const int count = static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) {
      const TNamedEntry& named = names[random() % names.size()];
      if (named.kind == &TInputObject::entryKind)
        continue;
      std::unique_ptr<TListObject> entry = freshEntry(*named.kind, named.variant.value_or(0));
      testing::fillWithRandomValues(*entry, random, false);
      list.appendEntry(std::move(entry));
    }
    if (round % 5 != 0)
      list.appendEntry(freshEntry(TOutputObject::entryKind));
    for (int i = static_cast<int>(random() % 3); i > 0; --i)
      list.comments += text() + "\r\n";
    for (int i = static_cast<int>(random() % 3); i > 0; --i)
      list.fileList.push_back(text());
    testing::expectRecipeRoundTrip(list);
  }
}

} // namespace
} // namespace tessik
