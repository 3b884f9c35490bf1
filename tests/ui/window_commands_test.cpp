#include "arguments/command_line.h"
#include "engine/progress_sink.h"
#include "model/description_entries.h"
#include "model/filter_list_file.h"
#include "model/registry_store.h"
#include "run/run_controller.h"
#include "shell/settings.h"
#include "support/temp_folder.h"
#include "ui/file_label.h"
#include "ui/main_window.h"
#include "ui/status_window.h"
#include "ui/support/window_test.h"

#include <QAction>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

namespace tessik {
namespace {

using testing::FakeDialogs;

// The controls as laid out, the status line right below them: no empty band between.
TEST(StatusFormTest, TheStatusLineFollowsTheControlsAtTheFontsSize) {
  TStatusWindow form;
  form.show();
  const int barTop = form.statusLine().geometry().top();
  const int below = barTop - form.taskBar().geometry().bottom();
  EXPECT_GT(below, 0);
  EXPECT_LE(below, form.errorAreaHeight() / 8);
  EXPECT_GE(form.statusLine().height(), form.statusLine().sizeHint().height());
  EXPECT_EQ(form.statusLine().geometry().bottom(), form.height() - 1);
  form.addErrorLine("one");
  EXPECT_GT(form.statusLine().geometry().top(), form.errorBox().geometry().bottom());
  EXPECT_LE(form.statusLine().geometry().top() - form.errorBox().geometry().bottom(),
            form.errorAreaHeight() / 8);
}

TEST(StatusFormTest, FirstErrorGrowsTheWindowAndAHundredAreListed) {
  TStatusWindow form;
  form.show();
  const int small = form.height();
  EXPECT_GE(form.errorAreaHeight(), TStatusWindow::kErrorAreaHeight);
  EXPECT_FALSE(form.errorBox().isVisible());
  for (int i = 1; i <= 100; ++i) {
    form.addErrorLine("error " + std::to_string(i));
  }
  EXPECT_EQ(form.height(), small + form.errorAreaHeight());
  EXPECT_TRUE(form.errorBox().isVisible());
  QStringList lines = form.errorBox().toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 101);
  EXPECT_EQ(lines[99], QStringLiteral("error 100"));
  EXPECT_EQ(lines[100], QStringLiteral("100 errors found - limit reached"));
  // Error 101 is counted, not listed, and the window does not grow again.
  form.addErrorLine("error 101");
  EXPECT_EQ(form.errorCount(), 101);
  EXPECT_EQ(form.errorBox().toPlainText().split(QLatin1Char('\n')).size(), 101);
  EXPECT_EQ(form.height(), small + form.errorAreaHeight());
  EXPECT_EQ(form.button().text(), QStringLiteral("&Cancel"));
  // Cancel while the run lasts cancels it and leaves the window open.
  struct Run : TProgressSink {
    void askQuestion() override {}
  } run;
  form.drivingRun = &run;
  form.button().click();
  EXPECT_TRUE(run.cancelled.load());
  EXPECT_TRUE(form.isVisible());
  form.finished();
  EXPECT_EQ(form.drivingRun, nullptr);
  EXPECT_EQ(form.button().text(), QStringLiteral("&OK"));
  form.button().click();
  EXPECT_FALSE(form.isVisible());
}

// Widths are worked out from the label's font at run time, so the cases do not depend on which
// font the machine has. The label is shown first because Qt holds back resize events for a hidden
// widget, and the text is read straight after each resize.
TEST(FileLabelTest, LongPathsAreLaidOutInTheLabelsOwnFont) {
  TFileLabel label;
  label.show();
  const QFontMetrics metrics(label.font());
  const QString path = QStringLiteral("/Program Files/Tools/Data/report.txt");
  label.setFileName(path);
  struct Case {
    const char* fits;
    const char* shown;
  };
  // Each width is a pixel more than that of the caption the label should show (at exactly the
  // width of the start, "...", and the name the start is left out).
  const Case cases[] = {
      {"/Program Files/Tools/Data/report.txt", "/Program Files/Tools/Data/report.txt"},
      {"/.../Data/report.txt", "/.../Data/report.txt"},
      {"/.../report.txt", "/.../report.txt"},
      {".../report.txt", ".../report.txt"},
      {"report.txt", "report.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fits);
    // The widths shrink from case to case while the file name stays the same, so the caption has
    // to be worked out again on each resize and not just when the name is set.
    label.resize(metrics.horizontalAdvance(QString::fromLatin1(c.fits)) + 1, 20);
    EXPECT_EQ(label.text(), QString::fromLatin1(c.shown));
    EXPECT_FALSE(label.wordWrap());
  }
  // From the right, the folders nearest the name give way first: Tools and Data become "..." and
  // "Program Files" stays. In the cases above, the leading folders went first and Data stayed
  // longest.
  label.setDirection(TDirection::drFromRight);
  label.resize(metrics.horizontalAdvance(QStringLiteral("/Program Files/.../report.txt")) + 1, 20);
  EXPECT_EQ(label.text(), QStringLiteral("/Program Files/.../report.txt"));
}

class WindowCommandsTest : public testing::WindowTest {
protected:
  std::string write(const char* name, const char* text) { return files.write(name, text); }
  // Runs tessik in the test's folder; it must end well.
  void runTessik(const QStringList& arguments) {
    QProcess cli;
    cli.setWorkingDirectory(QString::fromStdString(files.path()));
    cli.start(QStringLiteral(TESSIK_BINARY_DIR "/bin/tessik"), arguments);
    ASSERT_TRUE(cli.waitForFinished(20000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  }

  testing::TempFolder files;
};

// A run in progress is never dropped without a word; No keeps the window and asks nothing more.
TEST_F(WindowCommandsTest, ClosingDuringARunAsksFirst) {
  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  controller.runCount = 2;
  dialogs.answers.push_back(TAnswer::No);
  EXPECT_FALSE(window->close());
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0], QStringLiteral("2 runs are in progress: stop them and quit?"));
  EXPECT_EQ(dialogs.icons[0], TQuestionIcon::Warning);
  EXPECT_TRUE(window->isVisible());
  controller.runCount = 0;
  // Without runs only the changed list is asked about.
  dialogs.answers.push_back(TAnswer::No);
  EXPECT_TRUE(window->close());
  ASSERT_EQ(dialogs.questions.size(), 2u);
  EXPECT_NE(dialogs.questions[1], dialogs.questions[0]);
}

TEST_F(WindowCommandsTest, ARunShowsItsStatusWindowAndLeavesItWithOk) {
  const std::string input = write("a.txt", "one\ntwo\n");
  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  window->files().addName(input);
  window->runs().go();
  ASSERT_EQ(window->runs().statusWindows().windows().size(), 1u);
  TStatusWindow* form = window->runs().statusWindows().windows()[0];
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Tessik: Processing files..."));
  waitForRuns();
  EXPECT_EQ(testing::readFile(input + ".tSk"), "ONE\nTWO\n");
  EXPECT_EQ(form->statusText(), QStringLiteral("Complete."));
  EXPECT_EQ(form->button().text(), QStringLiteral("&OK"));
  EXPECT_EQ(form->processed(), 1);
  EXPECT_EQ(form->fileLabel().fileName(), QString::fromStdString(input));
  // Closing only hides; the next run closes every finished window.
  form->close();
  ASSERT_EQ(window->runs().statusWindows().windows().size(), 1u);
  window->runs().go();
  waitForRuns();
  ASSERT_EQ(window->runs().statusWindows().windows().size(), 1u);
  EXPECT_NE(window->runs().statusWindows().windows()[0], form);
}

TEST_F(WindowCommandsTest, ARunWhoseFilesAllFailSaysSoInsteadOfComplete) {
  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  window->files().addName(files / "missing1.txt");
  window->files().addName(files / "missing2.txt");
  window->runs().go();
  ASSERT_EQ(window->runs().statusWindows().windows().size(), 1u);
  TStatusWindow* form = window->runs().statusWindows().windows()[0];
  waitForRuns();
  EXPECT_EQ(form->statusText(), QStringLiteral("Finished with 2 errors"));
  EXPECT_EQ(form->processed(), 0);
}

TEST_F(WindowCommandsTest, AFileCutShortByCancelIsNotCountedAsProcessed) {
  std::string text;
  for (int i = 0; i < 1000000; ++i)
    text += "line " + std::to_string(i) + " of a long file\r\n";
  // Sentence case goes across lines: the file is converted in one piece, long enough to cancel.
  window->editing().addFilter(std::make_unique<TDescriptionObject>(8));
  const std::string input = files.write("big.txt", text);
  window->files().addName(input);
  window->runs().go();
  ASSERT_EQ(window->runs().statusWindows().windows().size(), 1u);
  TStatusWindow* form = window->runs().statusWindows().windows()[0];
  // Cancelled once the file is begun.
  QDeadlineTimer deadline(20000);
  while (form->fileLabel().fileName().isEmpty() && controller.runCount > 0 &&
         !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  form->button().click();
  waitForRuns();
  if (testing::readFile(input + ".tSk").size() > 0)
    GTEST_SKIP() << "the run ended before it could be cancelled: "
                 << form->statusText().toStdString() << " " << form->processed();
  EXPECT_EQ(form->statusText(), QStringLiteral("Interrupted."));
  EXPECT_EQ(form->processed(), 0);
}

TEST_F(WindowCommandsTest, AListSavedFromTheWindowIsTheSameAsTheCommandLinesSave) {
  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  window->files().addName("a.txt");
  dialogs.savePath = QString::fromStdString(files / "window.fll");
  window->listFiles().saveFilterListAs();
  ASSERT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessik - window"));
  ASSERT_NO_FATAL_FAILURE(runTessik({"/CU", "a.txt", "--save=cli.fll"}));
  const std::string saved = testing::readFile(files / "window.fll");
  EXPECT_FALSE(saved.empty());
  EXPECT_EQ(saved, testing::readFile(files / "cli.fll"));
  // The history took the file; the menu shows it between the printer items and Exit.
  QAction* item = window->findChild<QAction*>(QStringLiteral("fileHistory1"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("&1 ") + *dialogs.savePath);
}

// The window opens a recipe as it opens a filter list file, and saves one when the name asks for
// it, the same text tessik writes.
TEST_F(WindowCommandsTest, TheWindowOpensAndSavesRecipes) {
  const std::string recipe =
      write("tidy.tessik", "# Tidy\n--add=remove-trailing-blanks\n--add=upper-case\n");
  dialogs.chosen = QString::fromStdString(recipe);
  window->listFiles().openFilterList();
  ASSERT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessik - tidy"));
  ASSERT_EQ(window->document().count(), 4);
  EXPECT_EQ(window->document().entry(2).title(), "Convert to UPPERCASE");

  dialogs.savePath = QString::fromStdString(files / "window.tessik");
  window->listFiles().saveFilterListAs();
  ASSERT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessik - window"));
  ASSERT_NO_FATAL_FAILURE(runTessik({"/F=window.tessik", "--save=cli.tessik"}));
  const std::string saved = testing::readFile(files / "window.tessik");
  EXPECT_TRUE(saved.find("\n--add=remove-trailing-blanks\n--add=upper-case\n") != std::string::npos)
      << saved;
  EXPECT_EQ(saved, testing::readFile(files / "cli.tessik"));
}

TEST_F(WindowCommandsTest, DroppedFilesLandOnTheFilesTab) {
  const std::string a = write("a.txt", "a");
  const std::string b = write("b.txt", "b");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                QUrl::fromLocalFile(QString::fromStdString(b))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  // What the file manager's drop hands over (text/uri-list).
  ASSERT_TRUE(data.hasFormat(QStringLiteral("text/uri-list")));
  window->files().dropFiles(data.urls());
  EXPECT_EQ(window->tabs().currentIndex(), 1);
  EXPECT_EQ(window->document().fileList, (std::vector<std::string>{a, b}));
  ASSERT_EQ(window->files().fileList().count(), 2);
  EXPECT_EQ(window->files().fileList().item(1)->text(), QString::fromStdString(b));
}

TEST_F(WindowCommandsTest, RemoveAndViewWithNothingSelectedSaySo) {
  window->tabs().setCurrentIndex(1);
  window->removeSelected();
  EXPECT_EQ(window->statusText(), QStringLiteral("No items selected for deletion"));
  window->files().viewSelectedFiles();
  EXPECT_EQ(window->statusText(), QStringLiteral("No items selected for viewing"));
}

TEST_F(WindowCommandsTest, PrintingToPdfGivesTheSummary) {
  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  window->files().addName("/data/*.txt");
  const QString pdf = QString::fromStdString(files / "summary.pdf");
  dialogs.printerChosen = [&pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  window->printing().printFilterList();
  ASSERT_TRUE(dialogs.errors.empty());
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(20000));
  // The font's ligatures ("fi") come back as one character.
  QString printed =
      QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  printed.remove(QLatin1Char('\f'));
  QStringList lines = printed.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    line = line.trimmed();
  }
  while (!lines.isEmpty() && lines.back().isEmpty()) {
    lines.removeLast();
  }
  // A text file holds no trailing blank: "Filter Title: " comes back without it.
  QString summary = QString::fromStdString(filterListSummary(window->document()));
  summary.replace(QStringLiteral(" \n"), QStringLiteral("\n"));
  EXPECT_EQ((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString(),
            summary.toStdString());
  // Cancelling the print dialog prints nothing.
  QFile::remove(pdf);
  dialogs.printerChosen = nullptr;
  window->printing().printFilterList();
  EXPECT_FALSE(QFile::exists(pdf));
}

// Starts the real window program on a saved list and lets it run and end by itself. The carriage
// return in the expected output shows that the line ends of the input are kept.
TEST_F(WindowCommandsTest, TheProgramRunsItsCommandLineAndQuits) {
  const std::string input = write("a.txt", "one\r\n");
  TRegistryStore store;
  TFilterListDocument list{store};
  list.resetFilterList();
  list.addFilter(std::make_unique<TDescriptionObject>(5));
  saveFilterListFile(files / "x.fll", list);
  QProcess gui;
  // This copy holds the variables set by SetUp(), so the child keeps to the test's settings and
  // folders. The offscreen platform lets it start without a display.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  gui.setProcessEnvironment(environment);
  gui.setWorkingDirectory(QString::fromStdString(files.path()));
  gui.start(QStringLiteral(TESSIK_BINARY_DIR "/bin/tessik-gui"),
            {QStringLiteral("/F=x.fll"), QStringLiteral("a.txt"), QStringLiteral("/G"),
             QStringLiteral("/Q")});
  ASSERT_TRUE(gui.waitForFinished(30000));
  // Checked apart from the exit code, which has a meaning only when the process ended normally.
  EXPECT_EQ(gui.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(gui.exitCode(), 0) << gui.readAllStandardError().toStdString();
  EXPECT_EQ(testing::readFile(input + ".tSk"), "ONE\r\n");
}

// A script that runs the window with /Q sees why it failed on standard error.
TEST_F(WindowCommandsTest, AnUnattendedWindowNamesItsErrorsOnStandardError) {
  // Runs the window program in the test's folder, checks its exit status and hands back what it
  // wrote to standard error. The two statuses differ: 2 for an option it does not accept, 1 for a
  // run that failed on its file.
  const auto runGui = [this](const QStringList& arguments, int expectedStatus) {
    QProcess gui;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gui.setProcessEnvironment(environment);
    gui.setWorkingDirectory(QString::fromStdString(files.path()));
    gui.start(QStringLiteral(TESSIK_BINARY_DIR "/bin/tessik-gui"), arguments);
    EXPECT_TRUE(gui.waitForFinished(30000));
    EXPECT_EQ(gui.exitCode(), expectedStatus);
    return gui.readAllStandardError().toStdString();
  };
  std::string err = runGui(
      {QStringLiteral("a.txt"), QStringLiteral("/CUU"), QStringLiteral("/G"), QStringLiteral("/Q")},
      2);
  EXPECT_NE(err.find("/CUU"), std::string::npos) << err;
  err = runGui({QStringLiteral("nope.txt"), QStringLiteral("/CU"), QStringLiteral("/G"),
                QStringLiteral("/Q")},
               1);
  EXPECT_NE(err.find("Cannot open file nope.txt"), std::string::npos) << err;
  // The line above shows the text is there; the first and the last place being the same means it
  // is there once.
  EXPECT_EQ(err.find("Cannot open file nope.txt"), err.rfind("Cannot open file nope.txt")) << err;
  err = runGui({QStringLiteral("/CUU"), QStringLiteral("/Q")}, 2);
  EXPECT_EQ(err.find("/CUU"), err.rfind("/CUU")) << err;

  // With nothing to run, /Q still ends the program: a list saved from a script.
  TRegistryStore store;
  TFilterListDocument list{store};
  list.resetFilterList();
  list.addFilter(std::make_unique<TDescriptionObject>(5));
  saveFilterListFile(files / "x.fll", list);
  // The list is loaded and written out again under another name, and must come back byte for byte
  // the same.
  err =
      runGui({QStringLiteral("/F=x.fll"), QStringLiteral("--save=y.fll"), QStringLiteral("/Q")}, 0);
  EXPECT_EQ(testing::readFile(files / "y.fll"), testing::readFile(files / "x.fll")) << err;
}

TEST_F(WindowCommandsTest, TheCommandLineRunsInTheWindowAndNamesTheHistory) {
  const std::string input = write("a.txt", "one\n");
  TRegistryStore store;
  TFilterListDocument list{store};
  list.resetFilterList();
  list.addFilter(std::make_unique<TDescriptionObject>(5));
  const std::string stored = files / "x.fll";
  saveFilterListFile(stored, list);
  window->commandLine().process({"/F=" + stored, input, "/G"});
  ASSERT_EQ(controller.runCount, 1);
  ASSERT_EQ(window->runs().statusWindows().windows().size(), 1u);
  waitForRuns();
  EXPECT_EQ(testing::readFile(input + ".tSk"), "ONE\n");
  EXPECT_EQ(window->listFiles().commands().history[0], stored);
  EXPECT_TRUE(controller.windowInteractive);
  // /G starts afresh: an untitled list with no files.
  EXPECT_EQ(window->document().filterListFileName, "");
  EXPECT_EQ(window->files().fileList().count(), 0);
}

TEST_F(WindowCommandsTest, HistoryItemsStandBeforeExitAndOpenTheirList) {
  TRegistryStore store;
  TFilterListDocument list{store};
  list.resetFilterList();
  list.addFilter(std::make_unique<TDescriptionObject>(5));
  list.fileList = {"/data/*.txt"};
  const std::string stored = files / "x.fll";
  saveFilterListFile(stored, list);
  dialogs.chosen = QString::fromStdString(stored);
  window->listFiles().openFilterList();
  window->listFiles().openFilterList();
  QMenu* file = window->menuBar()->actions()[0]->menu();
  QStringList captions;
  for (QAction* a : file->actions()) {
    captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  }
  const QStringList expected{QStringLiteral("&New..."),     QStringLiteral("&Open..."),
                             QStringLiteral("&Insert..."),  QStringLiteral("&Save"),
                             QStringLiteral("Save &as..."), QStringLiteral("-"),
                             QStringLiteral("&Print..."),   QStringLiteral("Printer &setup..."),
                             QStringLiteral("-"),           QStringLiteral("&Undo last run"),
                             QStringLiteral("-"),           QStringLiteral("&1 ") + *dialogs.chosen,
                             QStringLiteral("-"),           QStringLiteral("E&xit")};
  EXPECT_EQ(captions, expected);
  EXPECT_EQ(window->files().fileList().count(), 1);
  // The item opens its list again, replacing what was added since.
  window->editing().addFilter(std::make_unique<TDescriptionObject>(6));
  dialogs.answers = {TAnswer::No};
  file->actions()[11]->trigger();
  EXPECT_EQ(window->document().count(), 3);
  EXPECT_FALSE(window->document().filterListChanged());
  // The history outlives the window.
  window.reset();
  TWindowSettings settings;
  ASSERT_TRUE(loadSettings(settings));
  EXPECT_EQ(settings.fileHistory[0], stored);
  EXPECT_EQ(settings.fileHistory[1], "");
}

TEST_F(WindowCommandsTest, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
  window->editing().addFilter(std::make_unique<TDescriptionObject>(5));
  dialogs.answers = {TAnswer::Cancel};
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0],
            QStringLiteral("Filter list has changed. Save it before exiting?"));
  // Quitting after a command-line run asks nothing.
  controller.quitWhenDone = true;
  EXPECT_TRUE(window->close());
  EXPECT_EQ(dialogs.questions.size(), 1u);
}

TEST_F(WindowCommandsTest, TheFilesTabAddsListsAndSavesSpecifications) {
  const std::string sub = files.makeFolder("sub");
  auto* edit = window->findChild<QLineEdit*>(QStringLiteral("fileSpec"));
  edit->setText(QString::fromStdString(sub.substr(0, sub.size() - 1)));
  window->files().addTypedName();
  const std::string list = write("list.txt", "a.txt\r\n\r\nb*.txt\n");
  dialogs.chosenFiles = {QString::fromStdString(list)};
  window->files().loadListFiles();
  const std::vector<std::string> expected{sub + "*.*", "a.txt", "", "b*.txt"};
  EXPECT_EQ(window->document().fileList, expected);
  EXPECT_EQ(window->statusText(), QStringLiteral("Welcome to Tessik!"));
  // Clicking copies the last selected row into the edit.
  window->files().fileList().item(1)->setSelected(true);
  window->files().fileList().item(3)->setSelected(true);
  window->files().copySelectedToEdit();
  EXPECT_EQ(edit->text(), QStringLiteral("b*.txt"));
  // Viewing a row no program opens says so, row by row.
  window->files().openDocument = [](const QString&) { return false; };
  window->files().viewSelectedFiles();
  EXPECT_EQ(dialogs.errors, (std::vector<QString>{QStringLiteral("No association for a.txt"),
                                                  QStringLiteral("No association for b*.txt")}));
  // Dragging the first row below the last moves it to the end.
  QAbstractItemModel* rows = window->files().fileList().model();
  ASSERT_TRUE(rows->moveRow(QModelIndex(), 0, QModelIndex(), rows->rowCount()));
  EXPECT_EQ(window->document().fileList,
            (std::vector<std::string>{"a.txt", "", "b*.txt", sub + "*.*"}));
  dialogs.savePath = QString::fromStdString(files / "saved.txt");
  window->files().saveFileList();
  EXPECT_EQ(testing::readFile(files / "saved.txt"), "a.txt\r\n\r\nb*.txt\r\n" + sub + "*.*\r\n");
  // A list file that cannot be read is reported, naming it.
  dialogs.chosenFiles = {QString::fromStdString(files / "missing.txt")};
  window->files().loadListFiles();
  ASSERT_EQ(dialogs.errors.size(), 3u);
  EXPECT_TRUE(dialogs.errors[2].contains(QStringLiteral("missing.txt")));
}

} // namespace
} // namespace tessik
