// Runs started from the window refuse widths and sizes outside the editor's ranges, as the
// command line does, whichever way the entry came into the list.
#include "model/file_program_entries.h"
#include "model/filter_list_file.h"
#include "model/parameter_entries.h"
#include "platform/clipboard.h"
#include "run/run_controller.h"
#include "support/temp_folder.h"
#include "ui/entry_list.h"
#include "ui/main_window.h"
#include "ui/support/window_test.h"
#include "ui/task_menu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>

namespace tessik {
namespace {

// The full message for the one bad width that writeList stores. The value appears twice, in the
// entry's description and in the problem found.
constexpr char kWidthProblem[] =
    "Centre in width of 151454208: width 151454208 is out of range 1..100000";

class RunRefusalTest : public testing::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    input = files.write("a.txt", "abc\n");
  }
  /// A list file holding what no editor field lets the user type.
  std::string writeList(const std::string& path) {
    TFilterListDocument list(testing::settingsFile());
    list.resetFilterList();
    list.addFilter(std::make_unique<TNumberObject>(4, 151454208));
    list.fileList = {input};
    saveFilterListFile(path, list);
    return path;
  }
  void expectRefused(const char* what) {
    EXPECT_EQ(controller.runCount, 0) << what;
    ASSERT_EQ(dialogs.errors.size(), 1u) << what;
    EXPECT_EQ(dialogs.errors[0], kWidthProblem) << what;
    EXPECT_EQ(window->statusText(), kWidthProblem) << what;
    EXPECT_FALSE(testing::fileExists(input + ".tSk")) << what;
    dialogs.errors.clear();
  }

  testing::TempFolder files;
  std::string input;
};

TEST_F(RunRefusalTest, GoAndClipboardRefuseAListLoadedWithAWidthOutOfRange) {
  dialogs.chosen = QString::fromStdString(writeList(files / "wide.fll"));
  window->listFiles().openFilterList();
  ASSERT_EQ(window->document().count(), 3);
  // Showing the entry in its page does not mend the value behind the user's back.
  window->editing().entryList().setCurrentRow(1);
  window->button(QStringLiteral("goButton"))->click();
  expectRefused("Go");
  // The page still edits the entry it shows, so the user's correction reaches it.
  EXPECT_TRUE(window->document().entry(1).shownOnPage);
  systemClipboard().putText("abc");
  window->button(QStringLiteral("clipboardButton"))->click();
  expectRefused("Clipboard");
  EXPECT_EQ(systemClipboard().readText(), "abc");
  window->tasks().menu().actions()[0]->trigger();
  expectRefused("the task menu's Go");
}

TEST_F(RunRefusalTest, EveryRangeIsChecked) {
  auto split = std::make_unique<TSplitObject>(testing::settingsFile());
  split->splitSize = 0;
  window->editing().addFilter(std::move(split));
  auto eol = std::make_unique<TEOLObject>(testing::settingsFile());
  eol->convertFrom = 4;
  eol->fixedLength = 100000;
  window->editing().addFilter(std::move(eol));
  window->document().fileList = {input};
  window->updateButtons();
  window->button(QStringLiteral("goButton"))->click();
  EXPECT_EQ(controller.runCount, 0);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  const QStringList lines = dialogs.errors[0].split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "Split at 0 bytes: size 0 is out of range 1..100000000");
  EXPECT_TRUE(lines[1].endsWith(": line length 100000 is out of range 1..99999"))
      << lines[1].toStdString();
  EXPECT_EQ(window->statusText(), lines[0]);
}

TEST_F(RunRefusalTest, ATaskListWithAWidthOutOfRangeIsNotRun) {
  const QString taskFolder = QString::fromStdString(dataHome) + "/TaskMenu/";
  QDir().mkpath(taskFolder);
  writeList(QFile::encodeName(taskFolder + "Wide.fll").toStdString());
  window->document().fileList = {input};
  window->tasks().refreshTaskItems();
  ASSERT_EQ(window->tasks().taskItems().size(), 1);
  window->tasks().taskItems()[0]->trigger();
  expectRefused("a task");
}

} // namespace
} // namespace tessik
