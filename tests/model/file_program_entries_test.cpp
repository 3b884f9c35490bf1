#include "fake_editor_page.h"
#include "filters/execute_program.h"
#include "filters/text_insertion.h"
#include "io/split_merge.h"
#include "model/file_program_entries.h"
#include "support/file_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;

TEST(FileProgramEntries, Captions) {
  TMergeObject merge(fromFile);
  merge.fileName = "all.txt";
  // Indexed by mode; mode 3 has no caption and gives an empty title.
  const char* merges[] = {"Merge into all.txt", "Only show lines found in all.txt",
                          "Remove lines found in all.txt", ""};
  for (int mode = 0; mode < 4; ++mode) {
    merge.mode = mode;
    EXPECT_EQ(merge.title(), merges[mode]);
  }
  TSplitObject split(fromFile);
  split.splitSize = 1457664;
  EXPECT_EQ(split.title(), "Split at 1457664 bytes");

  TDuplicateObject dup(fromFile);
  EXPECT_EQ(dup.title(), "Remove duplicate lines");
  dup.ignoreCase = true;
  // Parts are added in a fixed order, and a count of 0 adds none, as the title before this shows.
  // Later showDuplicates changes the start of the caption, not its end.
  dup.ignoreLeading = 3;
  EXPECT_EQ(dup.title(), "Remove duplicate lines, ignore case, ignore leading 3");
  dup.showDuplicates = 1;
  dup.ignoreCase = false;
  EXPECT_EQ(dup.title(), "Only show duplicate lines, ignore leading 3");

  TExecuteObject exec(fromFile);
  exec.commandLine = "sort -r";
  EXPECT_EQ(exec.title(), "Execute sort -r");

  TCommentObject comment(fromFile);
  EXPECT_EQ(comment.title(), "");
  comment.listText = "Note";
  EXPECT_EQ(comment.title(), "Note");

  TInsertColumnObject column(fromFile);
  column.insertPos = -2;
  column.insertStr = " | ";
  EXPECT_EQ(column.title(), "Insert column -2 ' | '");
}

TEST_F(SettingsTest, FileProgramDefaults) {
  EXPECT_EQ(TMergeObject(2, testing::settingsFile()).fileName, "merge.txt");
  EXPECT_EQ(TSplitObject(testing::settingsFile()).splitSize, 1457664);
  TDuplicateObject dup(1, testing::settingsFile());
  EXPECT_TRUE(dup.ignoreCase);
  EXPECT_EQ(dup.showDuplicates, 1);
  TExecuteObject exec{testing::settingsFile()};
  EXPECT_EQ(exec.commandLine, "external_grep.bat -i searchstring");
  EXPECT_EQ(exec.fileFromProgram, "output.txt");
  EXPECT_EQ(exec.fileForProgram, "input.txt");
  TCommentObject comment{testing::settingsFile()};
  EXPECT_EQ(comment.title(), "Comment");
  EXPECT_EQ(comment.comment, "Enter your comments here");
  EXPECT_EQ(TInsertColumnObject(testing::settingsFile()).insertStr, "");
}

TEST_F(SettingsTest, EachMergeModeRemembersItsOwnName) {
  TMergeObject only(1, testing::settingsFile());
  FakeEditorPage page;
  only.showOnPage(page);
  EXPECT_EQ(page.texts["Label7"], "&Only show lines found in");
  EXPECT_EQ(page.hints["mergeBrowseButton"], "Select the file that defines the required lines");
  page.texts["mergeFilename"] = "wanted.txt";
  EXPECT_TRUE(only.differsFromPage(page));
  only.takeFromPage(page, testing::settingsFile());
  EXPECT_EQ(TMergeObject(1, testing::settingsFile()).fileName, "wanted.txt");
  EXPECT_EQ(TMergeObject(0, testing::settingsFile()).fileName, "merge.txt");
}

TEST_F(SettingsTest, InsertColumnTakesNegativePositions) {
  TInsertColumnObject column{testing::settingsFile()};
  FakeEditorPage page;
  column.showOnPage(page);
  page.values["insertPos"] = -7;
  page.texts["insertStr"] = "|";
  column.takeFromPage(page, testing::settingsFile());
  EXPECT_EQ(column.insertPos, -7);
  TInsertColumnObject next{testing::settingsFile()};
  EXPECT_EQ(next.title(), "Insert column -7 '|'");
  next.insertPos = -100000;
  next.showOnPage(page);
  EXPECT_EQ(page.values["insertPos"], -100000);
}

TEST_F(SettingsTest, EmptyNamesBuildNothing) {
  TMergeObject merge(fromFile);
  EXPECT_EQ(merge.buildFilters(nullptr, {}), nullptr);
  TInsertColumnObject column(fromFile);
  EXPECT_EQ(column.buildFilters(nullptr, {}), nullptr);
  TCommentObject comment{testing::settingsFile()};
  EXPECT_EQ(comment.buildFilters(nullptr, {}), nullptr);
}

TEST(FileProgramEntries, BuildTheirFilters) {
  TExecuteObject exec(fromFile);
  exec.commandLine = "sort";
  std::unique_ptr<TFilter> head = exec.buildFilters(nullptr, {});
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(typeid(*head), typeid(TExecuteProgram));
  TSplitObject split(fromFile);
  split.splitSize = 1024;
  head = split.buildFilters(nullptr, {});
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(typeid(*head), typeid(TSplitFiles));
  TMergeObject merge(fromFile);
  merge.fileName = "all.txt";
  head = merge.buildFilters(nullptr, {});
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(typeid(*head), typeid(TMergeFiles));
}

// A merge entry stands between conversions of both kinds: those in front of it start again with
// each input, those behind it run on through the merged text.
TEST(MergeFiles, FiltersBehindRunOnThroughAllInputsAndFiltersInFrontStartAgain) {
  testing::TempFolder t;
  const std::string a = t.write("a.txt", "one\ntwo\n"), b = t.write("b.txt", "three\n");
  const std::string merged = t / "all.txt";
  TSilentProgressSink sink;
  testing::runFiles(sink,
                    std::make_unique<TAddAtStartOfFile>(
                        std::make_unique<TAddLineNumbers>(
                            std::make_unique<TMergeFiles>(
                                std::make_unique<TAddAtStartOfFile>(
                                    std::make_unique<TAddLineNumbers>(testing::fileOutput(), 1, 1),
                                    "[@INPUTFILENAME]\n"),
                                merged),
                            1, 1),
                        "<@INPUTFILENAME>\n"),
                    {a, b});
  EXPECT_EQ(testing::readFile(merged), "00001 [all.txt]\n"
                                       "00002 00001 <a.txt>\n"
                                       "00003 00002 one\n"
                                       "00004 00003 two\n"
                                       "00005 00001 <b.txt>\n"
                                       "00006 00002 three\n");
}

} // namespace
} // namespace tessik
