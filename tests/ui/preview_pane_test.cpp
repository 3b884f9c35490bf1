// The Files tab's Preview pane and "&Undo last run" of the File menu.
#include "model/file_program_entries.h"
#include "model/io_entries.h"
#include "model/list_object.h"
#include "model/parameter_entries.h"
#include "run/run_controller.h"
#include "support/temp_folder.h"
#include "ui/entry_list.h"
#include "ui/main_window.h"
#include "ui/preview_pane.h"
#include "ui/support/window_test.h"

#include <QAction>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

namespace tessik {
namespace {

class PreviewPaneTest : public testing::WindowTest {
protected:
  void beforeWindow() override {
    // The undo journals go to this test's own state folder.
    setenv("HOME", (files / "home").c_str(), 1);
    setenv("XDG_STATE_HOME", (files / "state").c_str(), 1);
  }
  void SetUp() override {
    WindowTest::SetUp();
    auto eol = std::make_unique<TEOLObject>(testing::settingsFile());
    eol->convertFrom = 2; // DOS
    eol->convertTo = 0;   // Unix
    editing().addFilter(std::move(eol));
  }
  void TearDown() override {
    WindowTest::TearDown();
    if (home)
      setenv("HOME", home->c_str(), 1);
  }

  testing::TempFolder files;
  std::optional<std::string> home =
      std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
};

TEST_F(PreviewPaneTest, ShowsTheSelectedFileBeforeAndAfterWithTheChangedLinesMarked) {
  const std::string path = files.write("dos.txt", "same\nline one\r\nline two\r\n");
  window->files().addName(path);
  window->files().fileList().item(0)->setSelected(true);
  TPreviewPane& pane = window->files().preview();
  pane.refresh();
  QTableWidget& rows = pane.rows();
  ASSERT_EQ(rows.rowCount(), 3);
  // Only the line end changed: it is named on both sides.
  EXPECT_EQ(rows.item(0, 1)->text(), QStringLiteral("same"));
  EXPECT_EQ(rows.item(1, 0)->text(), QStringLiteral("line one  [CR LF]"));
  EXPECT_EQ(rows.item(1, 1)->text(), QStringLiteral("line one  [LF]"));
  EXPECT_EQ(rows.item(0, 0)->background().style(), Qt::NoBrush);
  EXPECT_NE(rows.item(1, 0)->background().style(), Qt::NoBrush);
  EXPECT_NE(rows.item(2, 1)->background().style(), Qt::NoBrush);
  EXPECT_TRUE(pane.statusText().contains(QStringLiteral("dos.txt")))
      << pane.statusText().toStdString();
  // Nothing was written: the preview works in memory.
  EXPECT_EQ(testing::readFile(path), "same\nline one\r\nline two\r\n");
}

TEST_F(PreviewPaneTest, AWildcardOrAFolderIsNoFileToPreviewAndClearsTheRows) {
  const std::string path = files.write("dos.txt", "line\r\n");
  window->files().addName(path);
  window->files().addName(files / "*.txt");
  window->files().addName(files.path());
  TPreviewPane& pane = window->files().preview();
  window->files().fileList().item(0)->setSelected(true);
  pane.refresh();
  ASSERT_EQ(pane.rows().rowCount(), 1);
  for (int row : {1, 2}) {
    window->files().fileList().clearSelection();
    window->files().fileList().item(row)->setSelected(true);
    pane.refresh();
    EXPECT_EQ(pane.rows().rowCount(), 0);
    EXPECT_TRUE(pane.statusText().contains(QStringLiteral("names several files")))
        << pane.statusText().toStdString();
  }
}

TEST_F(PreviewPaneTest, AListThatStartsAProgramWaitsForRefresh) {
  window->files().addName(files.write("a.txt", "a\r\n"));
  window->files().fileList().item(0)->setSelected(true);
  window->editing().addFilter(std::make_unique<TExecuteObject>(testing::settingsFile()));
  TPreviewPane& pane = window->files().preview();
  pane.refresh();
  EXPECT_EQ(pane.rows().rowCount(), 0);
  EXPECT_TRUE(pane.statusText().startsWith(QStringLiteral("The list starts an external program")))
      << pane.statusText().toStdString();
}

TEST_F(PreviewPaneTest, UndoLastRunRestoresAFileConvertedInPlaceFromTheWindow) {
  const std::string path = files.write("code.c", "int a;\r\nint b;\r\n");
  window->files().addName(path);
  // The conversion is shown, so that the output entry keeps the values set here.
  window->editing().entryList().setCurrentRow(1);
  ASSERT_FALSE(window->document().entry(2).shownOnPage);
  auto& output =
      dynamic_cast<TOutputObject&>(window->document().entry(window->document().count() - 1));
  output.outputToFile = true;
  output.testMode = false;
  output.changeExtension = false;
  output.changeBaseDir = false;
  window->runs().go();
  waitForRuns();
  ASSERT_EQ(testing::readFile(path), "int a;\nint b;\n");
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();

  // The question names the files, their folder and the run; nothing is restored before a Yes.
  window->action(QStringLiteral("undoLastRun"))->trigger();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  const std::string folder = path.substr(0, path.rfind('/'));
  EXPECT_TRUE(dialogs.questions[0].startsWith(
      QString::fromStdString("Restore 1 file in " + folder + " changed by the run of ")))
      << dialogs.questions[0].toStdString();
  EXPECT_EQ(testing::readFile(path), "int a;\nint b;\n");
  dialogs.answers.push_back(TAnswer::Yes);
  window->action(QStringLiteral("undoLastRun"))->trigger();
  EXPECT_EQ(testing::readFile(path), "int a;\r\nint b;\r\n");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("Restored 1 file of the run of ")))
      << dialogs.messages[0].toStdString();
  EXPECT_EQ(window->statusText(), dialogs.messages[0]);

  // The run is taken back once: a second undo finds nothing.
  window->action(QStringLiteral("undoLastRun"))->trigger();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], QStringLiteral("No run recorded to undo"));
}

TEST_F(PreviewPaneTest, AnInPlaceRunOfTheWindowKeepsTheBackupItWasGiven) {
  const std::string path = files.write("notes.txt", "one\r\ntwo\r\n");
  window->runs().setBackupSuffix(".orig");
  window->files().addName(path);
  window->editing().entryList().setCurrentRow(1);
  auto& output =
      dynamic_cast<TOutputObject&>(window->document().entry(window->document().count() - 1));
  output.testMode = false;
  window->runs().go();
  waitForRuns();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
  EXPECT_EQ(testing::readFile(path), "one\ntwo\n");
  EXPECT_EQ(testing::readFile(path + ".orig"), "one\r\ntwo\r\n");
}

} // namespace
} // namespace tessik
