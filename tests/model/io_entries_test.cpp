#include "fake_editor_page.h"
#include "io/clipboard_ends.h"
#include "io/file_input.h"
#include "io/file_output.h"
#include "model/io_entries.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;

TEST(InputObject, Captions) {
  TInputObject input(fromFile);
  input.inputFromFile = true;
  input.recursion = true;
  EXPECT_EQ(input.title(), "<file input:recurse,include binary>");
  input.promptEachFile = true;
  // skipBinary has three states in the caption: 1 reads as skip binary and 2 as confirm binary,
  // while the value left by fromFile reads as include binary.
  input.skipBinary = 1;
  EXPECT_EQ(input.title(), "<file input:confirm,recurse,skip binary>");
  input.recursion = false;
  input.skipBinary = 2;
  EXPECT_EQ(input.title(), "<file input:confirm,confirm binary>");
  // The clipboard caption drops the file options, although promptEachFile and skipBinary are still
  // set.
  input.inputFromFile = false;
  EXPECT_EQ(input.title(), "<clipboard input>");
}

TEST(OutputObject, Captions) {
  TOutputObject output(fromFile);
  output.outputToFile = true;
  EXPECT_EQ(output.title(), "<file output>");
  output.changeBaseDir = true;
  output.newBaseDir = "d:\\out";
  EXPECT_EQ(output.title(), "<file output:new base dir d:\\out>");
  // newBaseDir keeps its text, but the caption shows it only while changeBaseDir is set.
  output.changeBaseDir = false;
  output.testMode = true;
  output.changeExtension = true;
  output.newExtension = ".txt";
  EXPECT_EQ(output.title(), "<file output:test mode,new extension .txt>");
  // The caption order is fixed and does not follow the order of setting: retain date lands between
  // test mode and the extension.
  output.retainDate = true;
  EXPECT_EQ(output.title(), "<file output:test mode,retain date,new extension .txt>");
  output.outputToFile = false;
  EXPECT_EQ(output.title(), "<clipboard output>");
}

TEST_F(SettingsTest, InputAndOutputNewEntryDefaults) {
  TInputObject input{testing::settingsFile()};
  EXPECT_FALSE(input.promptEachFile);
  EXPECT_TRUE(input.recursion);
  EXPECT_EQ(input.skipBinary, 1); // skip: converting a binary file as text breaks it
  EXPECT_TRUE(input.inputFromFile);
  TOutputObject output{testing::settingsFile()};
  EXPECT_TRUE(output.testMode);
  EXPECT_FALSE(output.retainDate); // results get a new time, as sed -i gives them
  EXPECT_TRUE(output.outputToFile);
  EXPECT_FALSE(output.changeExtension);
  EXPECT_EQ(output.newExtension, ".txt");
  EXPECT_FALSE(output.changeBaseDir);
  EXPECT_EQ(output.newBaseDir, defaultNewBaseDir());
}

TEST_F(SettingsTest, InputPageShowsSavesAndRemembers) {
  TInputObject input{testing::settingsFile()};
  input.skipBinary = 2;
  FakeEditorPage page;
  input.showOnPage(page);
  EXPECT_EQ(page.activePage, "input");
  EXPECT_EQ(page.values["skipBinary"], 2);
  EXPECT_TRUE(page.checks["fileInputRadio"]);
  EXPECT_FALSE(page.checks["clipInputRadio"]);
  EXPECT_EQ(page.handlers, std::vector<std::string>{"setInputFileStatus"});
  EXPECT_FALSE(input.differsFromPage(page));

  page.checks["fileInputRadio"] = false;
  page.checks["promptEachfile"] = true;
  EXPECT_TRUE(input.differsFromPage(page));
  input.takeFromPage(page, testing::settingsFile());
  EXPECT_FALSE(input.inputFromFile);
  EXPECT_TRUE(input.promptEachFile);

  TInputObject next{testing::settingsFile()};
  EXPECT_FALSE(next.inputFromFile);
  EXPECT_TRUE(next.promptEachFile);
  EXPECT_EQ(next.skipBinary, 2);
  EXPECT_EQ(next.title(), "<clipboard input>");
}

TEST_F(SettingsTest, OutputEditsAreCutTo255) {
  TOutputObject output{testing::settingsFile()};
  FakeEditorPage page;
  output.showOnPage(page);
  EXPECT_EQ(page.handlers, (std::vector<std::string>{"setOutputFileStatus", "changeExtensionClick",
                                                     "changeBaseDirClick"}));
  page.texts["newExtension"] = std::string(300, 'x');
  output.takeFromPage(page, testing::settingsFile());
  EXPECT_EQ(output.newExtension, std::string(255, 'x'));
  EXPECT_EQ(TOutputObject(testing::settingsFile()).newExtension, std::string(255, 'x'));
}

TEST(InputOutputObjects, BuildTheEndsOfTheChain) {
  TInputObject input(fromFile);
  TOutputObject output(fromFile);
  std::unique_ptr<TFilter> tail = output.buildFilters(nullptr, {});
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(typeid(*tail), typeid(TClipboardOutput));
  std::unique_ptr<TFilter> head = input.buildFilters(std::move(tail), {});
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(typeid(*head), typeid(TClipboardInput));
  EXPECT_EQ(typeid(*head->getNext()), typeid(TClipboardOutput));
  input.inputFromFile = true;
  output.outputToFile = true;
  TChainContext context;
  context.fileList = {"*.txt"};
  head = input.buildFilters(output.buildFilters(nullptr, {}), context);
  EXPECT_EQ(typeid(*head), typeid(TFileInput));
  EXPECT_EQ(typeid(*head->getNext()), typeid(TFileOutput));
}

} // namespace
} // namespace tessik
