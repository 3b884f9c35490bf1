// What the window takes at its start and leaves at its end: its remembered values and the
// options of its command line.
#include "model/description_entries.h"
#include "model/filter_list_file.h"
#include "run/run_controller.h"
#include "shell/settings.h"
#include "support/temp_folder.h"
#include "ui/main_window.h"
#include "ui/support/window_test.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

namespace tessik {
namespace {

class WindowStartTest : public testing::WindowTest {
protected:
  // Each test opens the window itself, once the settings it starts from are written.
  void SetUp() override { UiTest::SetUp(); }
  QLineEdit& fileSpec() { return *window->findChild<QLineEdit*>(QStringLiteral("fileSpec")); }
  /// tessik-gui with `arguments` in the test's folder; its exit status.
  int runProgram(const QStringList& arguments, QByteArray* errors = nullptr) {
    QProcess gui;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gui.setProcessEnvironment(environment);
    gui.setWorkingDirectory(QString::fromStdString(files.path()));
    gui.start(QStringLiteral(TESSIK_BINARY_DIR "/bin/tessik-gui"), arguments);
    EXPECT_TRUE(gui.waitForFinished(30000));
    if (errors) {
      *errors = gui.readAllStandardError();
    }
    return gui.exitStatus() == QProcess::NormalExit ? gui.exitCode() : -1;
  }

  testing::TempFolder files;
};

TEST_F(WindowStartTest, TheFilePatternAndTheHistoryAreReadAtStartAndSavedAtTheEnd) {
  const std::string first = files.write("first.fll", "");
  const std::string second = files.write("second.fll", "");
  TWindowSettings stored;
  stored.fileSpec = "/data/caf\xc3\xa9/*.txt";
  stored.fileHistory = {first, second, "", "", ""};
  saveSettings(stored);

  openWindow();
  EXPECT_EQ(fileSpec().text(), QString::fromUtf8("/data/caf\u00e9/*.txt"));
  QAction* place1 = window->findChild<QAction*>(QStringLiteral("fileHistory1"));
  QAction* place2 = window->findChild<QAction*>(QStringLiteral("fileHistory2"));
  ASSERT_NE(place1, nullptr);
  ASSERT_NE(place2, nullptr);
  EXPECT_EQ(place1->text(), "&1 " + QString::fromStdString(first));
  EXPECT_EQ(place2->text(), "&2 " + QString::fromStdString(second));
  EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("fileHistory3")), nullptr);

  // Changes live in memory until the window ends.
  fileSpec().setText(QStringLiteral("/srv/*.log"));
  window->listFiles().commands().history.add(second);
  TWindowSettings meanwhile;
  ASSERT_TRUE(loadSettings(meanwhile));
  EXPECT_EQ(meanwhile.fileSpec, stored.fileSpec);
  window.reset();
  TWindowSettings saved;
  ASSERT_TRUE(loadSettings(saved));
  EXPECT_EQ(saved.fileSpec, "/srv/*.log");
  EXPECT_EQ(saved.fileHistory, (std::array<std::string, 5>{second, first, "", "", ""}));
}

// The settings file is fresh, so no pattern or history is stored and the window falls back on the
// current folder, with no history item in the menu.
TEST_F(WindowStartTest, AFirstStartShowsTheCurrentFolder) {
  openWindow();
  EXPECT_EQ(fileSpec().text().toStdString(), currentFolderSpec() + "*.*");
  EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("fileHistory1")), nullptr);
}

TEST_F(WindowStartTest, TheListOptionsOfTessikBuildTheWindowsList) {
  openWindow();
  const std::string input = files.write("a.txt", "abc\n");
  const std::string saved = files / "built.fll";
  window->commandLine().process(
      {"--add=5", "--text=unix", "--in-place", "--save=" + saved, input, "/G"});
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
  waitForRuns();
  // In place, as asked, though the page showed the output entry in test mode.
  EXPECT_EQ(testing::readFile(input), "ABC\n");
  EXPECT_FALSE(testing::fileExists(input + ".tSk"));
  TFilterListContents contents;
  readFilterListFile(saved, contents);
  ASSERT_EQ(contents.entries.size(), 3u);
  EXPECT_EQ(contents.entries[1]->className(), "TDescriptionObject");
}

TEST_F(WindowStartTest, TheTerminalsOptionsAreRefusedAndNothingRuns) {
  openWindow();
  const std::string input = files.write("a.txt", "abc\n");
  window->commandLine().process({"--stdio", "--add=5", "--save=" + (files / "x.fll"), input, "/G"});
  EXPECT_EQ(controller.runCount, 0);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].startsWith("--stdio cannot be used in the window"))
      << dialogs.errors[0].toStdString();
  EXPECT_TRUE(dialogs.errors[0].endsWith("Nothing was run or saved."));
  EXPECT_FALSE(testing::fileExists(files / "x.fll"));
  EXPECT_EQ(testing::readFile(input), "abc\n");
}

TEST_F(WindowStartTest, AListThatCannotBeReadIsToldOnce) {
  openWindow();
  window->commandLine().process({"/F=" + (files / "missing.fll")});
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains("missing.fll")) << dialogs.errors[0].toStdString();
  EXPECT_EQ(controller.runCount, 0);
}

// The first call shows that accepted options run and end with status 0. The loop then puts one
// refused option at a time before a command line that is otherwise complete, so the status 2 comes
// from that option.
TEST_F(WindowStartTest, TheProgramTakesTessiksListOptionsAndEndsWithStatusTwoOnOthers) {
  const std::string input = files.write("a.txt", "abc\n");
  QByteArray errors;
  EXPECT_EQ(
      runProgram({"--charset=windows-1252:UTF-8", "--add=5", "--in-place", "a.txt", "/G", "/Q"},
                 &errors),
      0)
      << errors.toStdString();
  EXPECT_EQ(testing::readFile(input), "ABC\n");
  for (const char* option : {"--stdio", "--quiet", "--set=testMode=0", "--bogus"}) {
    EXPECT_EQ(runProgram({QString::fromLatin1(option), "/CU", "a.txt", "/G", "/Q"}, &errors), 2)
        << option;
    // The buffer is replaced on each call, so the text found here belongs to this option and not
    // to an earlier one.
    EXPECT_TRUE(errors.contains(option)) << option << ": " << errors.toStdString();
    EXPECT_TRUE(errors.contains("Nothing was run or saved")) << option;
  }
  EXPECT_EQ(testing::readFile(input), "ABC\n");
}

// As with tessik, --backup= holds for every run, wherever it stands.
TEST_F(WindowStartTest, TheWindowsInPlaceRunsKeepTheBackupSuffixTheyWereGiven) {
  const std::string input = files.write("a.txt", "abc\n");
  QByteArray errors;
  EXPECT_EQ(runProgram({"--in-place", "a.txt", "/CU", "/G", "--backup=.bak", "/Q"}, &errors), 0)
      << errors.toStdString();
  EXPECT_EQ(testing::readFile(input), "ABC\n");
  EXPECT_EQ(testing::readFile(input + ".bak"), "abc\n");

  EXPECT_EQ(runProgram({"--backup=x/y", "--in-place", "a.txt", "/CL", "/G", "/Q"}, &errors), 2);
  EXPECT_TRUE(errors.contains("--backup takes a suffix")) << errors.toStdString();
  EXPECT_EQ(testing::readFile(input), "ABC\n");
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

// `tessik-gui list.fll`, as users type it: the list is opened, the other files are to convert.
TEST_F(WindowStartTest, ABareFilterListArgumentIsOpened) {
  openWindow();
  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  const std::string list = files / "upper.fll";
  saveFilterListFile(list, doc());
  window.reset();
  openWindow();
  const std::string text = files.write("a.txt", "abc\n");
  window->commandLine().process({list, text});
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
  EXPECT_EQ(doc().count(), 3);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessik - upper"));
  EXPECT_EQ(doc().fileList, std::vector<std::string>{text});
}

TEST_F(WindowStartTest, TheWidthOfTheListOfEntriesIsRemembered) {
  openWindow();
  window->resize(900, 600);
  window->editing().setEntryListWidth(320);
  EXPECT_EQ(window->editing().entryListWidth(), 320);
  window.reset();
  TWindowSettings saved;
  ASSERT_TRUE(loadSettings(saved));
  EXPECT_EQ(saved.entryListWidth, 320);
  openWindow();
  window->resize(1100, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->editing().entryListWidth(), 320);
}

} // namespace
} // namespace tessik
