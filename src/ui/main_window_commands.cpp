// The main window's File menu commands, history, printing, files to process and start-up.
#include "arguments/command_line.h"
#include "arguments/list_options.h"
#include "arguments/window_arguments.h"
#include "engine/progress_sink.h"
#include "model/editor_page.h"
#include "model/file_list.h"
#include "model/list_object.h"
#include "platform/file_system.h"
#include "run/command_line_runs.h"
#include "run/run_controller.h"
#include "shell/settings.h"
#include "ui/ansi_text.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/summary_printer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <iostream>

namespace tessik {

namespace {

// Qt file dialogs take the pattern in parentheses as the filter, and ";;" separates alternative
// filters.
const QString kListFilter = QStringLiteral("Filter list (*.fll)");
const QString kTextFilter = QStringLiteral("Text files (*.txt);;All files (*)");

// The model and the engine hold paths as bytes, the widgets as QString. This and toFileName are
// the two directions of that crossing, so a path read back from a widget must go through
// toFileName before it enters the document.
QString fromFileName(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string toFileName(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

// Anything other than Yes or No becomes Cancel, so a new TAnswer value stops the command rather
// than confirming it.
std::int16_t answerCode(TAnswer answer) {
  switch (answer) {
  case TAnswer::Yes:
    return kAnswerYes;
  case TAnswer::No:
    return kAnswerNo;
  default:
    return kAnswerCancel;
  }
}

} // namespace

// Gives the list commands their access to dialogs, log, status bar and menu. The callbacks capture
// this window, which also owns `commands`, so they must be set before a command needs to ask or
// report.
void TMainWindow::connectListCommands() {
  commands.ask = [this](const std::string& question) {
    return answerCode(dialogs.ask(fromFileName(question), TQuestionIcon::Confirmation));
  };
  // A dismissed dialog is passed on as nullopt, so the command can tell "no file chosen" from a
  // path.
  commands.chooseSaveFile = [this](const std::string& start) -> std::optional<std::string> {
    std::optional<QString> path = dialogs.chooseSaveFile(QStringLiteral("Save Filter List"),
                                                         kListFilter, fromFileName(start));
    if (!path) {
      return std::nullopt;
    }
    return toFileName(*path);
  };
  commands.showError = [this](const std::string& text) { dialogs.showError(fromFileName(text)); };
  commands.logError = [this](const std::string& text) { controller.logError(text); };
  commands.statusText = [this](const std::string& text) { statusBarText(fromFileName(text)); };
  commands.onHistoryChanged = [this] { rebuildHistoryMenu(); };
}

// The local `settings` hides the member of the same name. When loadSettings returns false, the
// file field and the history stay as they were. The history menu is not rebuilt here; that needs a
// separate rebuildHistoryMenu call.
void TMainWindow::loadWindowSettings() {
  TWindowSettings settings;
  if (loadSettings(settings)) {
    newFile->setText(fromFileName(settings.fileSpec));
    commands.history = TFileHistory(settings.fileHistory);
  }
}

void TMainWindow::saveWindowSettings() const {
  TWindowSettings settings;
  settings.fileSpec = toFileName(newFile->text());
  settings.fileHistory = commands.history.places();
  saveSettings(settings);
}

// File menu.

void TMainWindow::Loadfilterlist1Click() {
  std::optional<QString> path = dialogs.chooseFile(QStringLiteral("Open Filter List"), kListFilter);
  if (!path) {
    return;
  }
  // A relative choice is resolved against the current folder, so the path stays valid if that
  // folder changes later: "a.fll" chosen in /home/x becomes /home/x/a.fll. An absolute path passes
  // through unchanged.
  commands.open(toFileName(QDir::current().absoluteFilePath(*path)));
  showDocument();
}

void TMainWindow::Insertfilterlist1Click() {
  std::optional<QString> path =
      dialogs.chooseFile(QStringLiteral("Insert Filter List"), kListFilter);
  if (!path) {
    return;
  }
  commands.insert(toFileName(QDir::current().absoluteFilePath(*path)));
  // An insertion refreshes the rows and buttons only, unlike opening a list, which shows the whole
  // document again.
  showRows();
  checkButtonsEnableStatus();
}

void TMainWindow::Savefilterlist1Click() {
  commands.save();
  showRows();
}

void TMainWindow::SaveAs1Click() {
  commands.saveAs();
  showRows();
}

// Replaces all history items with the current history. The File menu must already exist under the
// key "&File", ampersand included, because the map lookup would otherwise yield a null menu.
void TMainWindow::rebuildHistoryMenu() {
  QMenu* file = menus["&File"];
  for (QAction* item : historyItems) {
    // Each item is taken out and deleted here, and the vector is then cleared so that no dangling
    // pointer survives to the next rebuild. The separator made below is in the vector too and goes
    // the same way.
    file->removeAction(item);
    delete item;
  }
  historyItems.clear();
  // History items go before the separator above "E&xit".
  const QList<QAction*> items = file->actions();
  // The old history is already gone, so the item just before Exit1 is the fixed separator: with
  // Exit1 at index 9, `before` is item 8. If Exit1 is missing or first, `before` is null and
  // insertAction appends at the end.
  const qsizetype exit = items.indexOf(action(QStringLiteral("Exit1")));
  QAction* before = exit > 0 ? items[exit - 1] : nullptr;
  for (std::size_t place = 0; place < commands.history.size(); ++place) {
    // The extra separator is made only when there is at least one entry, so an empty history
    // leaves no stray line.
    if (place == 0) {
      auto* separator = new QAction(file);
      separator->setSeparator(true);
      file->insertAction(before, separator);
      historyItems.push_back(separator);
    }
    const QString path = fromFileName(commands.history[place]);
    // Entry 0 gives "&1 path", with the digit as its keyboard shortcut. The path is substituted
    // last, so a percent sign in it is not taken for a placeholder. Inserting each item before the
    // same action keeps the history order.
    auto* item = new QAction(QStringLiteral("&%1 %2").arg(place + 1).arg(path), file);
    item->setObjectName(QStringLiteral("fileHistory%1").arg(place + 1));
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, item] { fileHistoryClick(item); });
    file->insertAction(before, item);
    historyItems.push_back(item);
  }
}

void TMainWindow::fileHistoryClick(QAction* item) {
  // The item may be rebuilt (and deleted) by the load it starts.
  const std::string path = toFileName(item->data().toString());
  commands.loadFilterList(path, false, true);
  showDocument();
}

// Printing.

QString TMainWindow::printedSummary() {
  commitShownEntry(doc);
  // Titles are in the code page; the title line and the files are file names.
  const QStringList lines = fromFileName(filterListSummary(doc)).split(QLatin1Char('\n'));
  const QStringList ansiLines = fromAnsi(filterListSummary(doc)).split(QLatin1Char('\n'));
  QStringList shown;
  bool inFiles = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const bool fileName = i == 2 || (inFiles && i < lines.size() && !lines[i].isEmpty());
    shown << (fileName ? lines[i] : ansiLines.value(i));
    if (i > 0 && lines[i - 1] == QLatin1String("Files List")) {
      inFiles = true;
    } else if (inFiles && lines[i].isEmpty()) {
      inFiles = false;
    }
  }
  return shown.join(QLatin1Char('\n'));
}

// Created on first use and then kept, so choices made in the page setup carry over to later
// printing.
QPrinter& TMainWindow::printer() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  }
  return *printer_;
}

bool TMainWindow::printSummary(QPrinter& target) {
  return printText(target, printedSummary());
}

// Cancelling the printer dialog ends quietly; only a failed print shows an error.
void TMainWindow::Print1Click() {
  if (!dialogs.choosePrinter(printer())) {
    return;
  }
  if (!printSummary(printer())) {
    dialogs.showError(QStringLiteral("Cannot print: the printer could not be opened"));
  }
}

void TMainWindow::Printersetup1Click() {
  dialogs.pageSetup(printer());
}

// Files to process.

void TMainWindow::connectFilesTab() {
  connect(button(QStringLiteral("addButton")), &QPushButton::clicked, this,
          &TMainWindow::addButtonClick);
  connect(newFile, &QLineEdit::returnPressed, this, &TMainWindow::addButtonClick);
  connect(button(QStringLiteral("addDirectoryButton")), &QPushButton::clicked, this,
          &TMainWindow::addDirectoryButtonClick);
  connect(button(QStringLiteral("browseButton")), &QPushButton::clicked, this,
          &TMainWindow::browseButtonClick);
  connect(button(QStringLiteral("viewButton")), &QPushButton::clicked, this,
          &TMainWindow::viewButtonClick);
  connect(fileList, &QListWidget::itemDoubleClicked, this, &TMainWindow::viewButtonClick);
  connect(fileList, &QListWidget::itemClicked, this, &TMainWindow::fileListClick);
  connect(button(QStringLiteral("loadFromFileButton")), &QPushButton::clicked, this,
          &TMainWindow::loadFromFileButtonClick);
  connect(button(QStringLiteral("saveToFileButton")), &QPushButton::clicked, this,
          &TMainWindow::saveToFileButtonClick);
  // Rows are reordered by dragging them within the list.
  fileList->setDragDropMode(QAbstractItemView::InternalMove);
  // The view has already moved the row, so the document's list is rebuilt from the rows in their
  // new order and the filter list is marked as changed.
  connect(fileList->model(), &QAbstractItemModel::rowsMoved, this, [this] {
    doc.fileList.clear();
    for (int i = 0; i < fileList->count(); ++i) {
      doc.fileList.push_back(toFileName(fileList->item(i)->text()));
    }
    setFilterListChanged(true);
  });
  setAcceptDrops(true);
  // A replaceable default. The existence test comes first, so an entry that is not an existing
  // path gives false without the desktop being asked.
  openDocument = [](const QString& path) {
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
}

void TMainWindow::showFileList() {
  // Keeps the list's own signals quiet while its rows are replaced, so the refresh is not taken
  // for a user action.
  QSignalBlocker block(fileList);
  fileList->clear();
  for (const std::string& entry : doc.fileList) {
    fileList->addItem(fromFileName(entry));
  }
}

// Adds one entry to the document and the same text as a row, keeping both in step. The row shows
// what fileListEntry returned, not the raw input. Duplicates are not filtered here.
void TMainWindow::testThenAdd(const std::string& entry) {
  doc.fileList.push_back(fileListEntry(entry));
  fileList->addItem(fromFileName(doc.fileList.back()));
  checkButtonsEnableStatus();
  statusBarStandardText();
}

// The file is read completely before the first entry is added, so a read error adds nothing.
// Errors go to the log, not to a dialog. The "Processing" text is replaced as soon as one line has
// been added.
void TMainWindow::processFile(const std::string& path) {
  statusBarText(QStringLiteral("Processing ") + fromFileName(path));
  try {
    for (const std::string& line : readFileListFile(path)) {
      testThenAdd(line);
    }
  } catch (const std::exception& error) {
    controller.logError(error.what());
  }
}

void TMainWindow::addButtonClick() {
  testThenAdd(toFileName(newFile->text()));
}

void TMainWindow::addDirectoryButtonClick() {
  std::optional<QString> folder =
      dialogs.chooseFolder(QStringLiteral("Choose a folder"), newFile->text());
  if (!folder) {
    return;
  }
  // A folder is turned into a pattern by folderPattern and stored directly, without going through
  // fileListEntry as testThenAdd would do.
  doc.fileList.push_back(folderPattern(toFileName(*folder)));
  fileList->addItem(fromFileName(doc.fileList.back()));
  checkButtonsEnableStatus();
  statusBarStandardText();
}

void TMainWindow::browseButtonClick() {
  for (const QString& file :
       dialogs.chooseFiles(QStringLiteral("File(s) to Process"), kTextFilter)) {
    testThenAdd(toFileName(QDir::current().absoluteFilePath(file)));
  }
}

void TMainWindow::loadFromFileButtonClick() {
  for (const QString& file :
       dialogs.chooseFiles(QStringLiteral("List File(s) to Open"), kTextFilter)) {
    processFile(toFileName(QDir::current().absoluteFilePath(file)));
  }
}

void TMainWindow::saveToFileButtonClick() {
  std::optional<QString> path =
      dialogs.chooseSaveFile(QStringLiteral("Save File List"), kTextFilter, QString());
  if (!path) {
    return;
  }
  statusBarText(QStringLiteral("Saving to ") + *path);
  try {
    saveFileListFile(toFileName(*path), doc.fileList);
  } catch (const std::exception& error) {
    dialogs.showError(fromFileName(error.what()));
  }
}

void TMainWindow::viewButtonClick() {
  bool any = false;
  for (int row = 0; row < fileList->count(); ++row) {
    if (!fileList->item(row)->isSelected()) {
      continue;
    }
    any = true;
    const QString file = fileList->item(row)->text();
    // An unset openDocument counts as a failure, as calling an empty std::function would throw.
    // One failure does not stop the remaining selected files.
    if (!openDocument || !openDocument(file)) {
      dialogs.showError(QStringLiteral("No association for ") + file);
    }
  }
  if (any) {
    statusBarStandardText();
  } else {
    statusBarText(QStringLiteral("No items selected for viewing"));
  }
}

// Searches from the bottom, so the lowest selected row fills the field: with rows 1 and 4
// selected, row 4 is used. With nothing selected, the field keeps its text.
void TMainWindow::fileListClick() {
  for (int row = fileList->count() - 1; row >= 0; --row) {
    if (fileList->item(row)->isSelected()) {
      newFile->setText(fileList->item(row)->text());
      break;
    }
  }
  checkButtonsEnableStatus();
}

// URLs that are not local files are skipped. The Files tab is shown and the window brought forward
// even if nothing was added.
void TMainWindow::dropFiles(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) {
      testThenAdd(toFileName(QDir::current().absoluteFilePath(url.toLocalFile())));
    }
  }
  tabControl->setCurrentIndex(static_cast<int>(TWindowTab::Files));
  checkButtonsEnableStatus();
  if (isMinimized()) {
    showNormal();
  }
  raise();
  activateWindow();
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only if the drag was accepted on entry, so dropEvent depends on this.
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void TMainWindow::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) {
    return;
  }
  event->acceptProposedAction();
  dropFiles(event->mimeData()->urls());
}

// Start-up.

void TMainWindow::processCommandLine(const std::vector<std::string>& arguments) {
  controller.windowInteractive = false;
  // The command line changes entries the page may be showing (--in-place, /N, /BP...): it works
  // on the entries alone, as in tessik, and the page shows the outcome afterwards.
  commitShownEntry(doc);
  TEditorPage* page = doc.page();
  doc.setEditorPage(nullptr);
  TCommandLineRuns runs(controller, runOptions(TRunEnds::List));
  TCommandLine commandLine(doc, runs);
  commandLine.listCommands = &commands;
  TListOptions listOptions(doc, commandLine, settings, std::cout);
  commandLine.onLongOption = [&](const std::string& option) {
    const std::string problem = windowOptionProblem(option);
    if (!problem.empty()) {
      commandLine.usageProblem(problem);
      return true;
    }
    return listOptions.take(option);
  };
  commandLine.processCommandLine(arguments);
  doc.setEditorPage(page);
  tessik::showSelectedEntry(doc);
  showDocument();
  if (commandLine.usageProblems() == 0) {
    listOptions.saveLists();
    runs.startRuns();
    // No run will end to end the program (a list only printed or saved).
    if (controller.quitWhenDone && controller.runCount == 0 && controller.onTerminate) {
      QTimer::singleShot(0, this, [this] { controller.onTerminate(); });
    }
  } else if (controller.quitWhenDone && controller.runCount == 0) {
    // A script that asked to quit must not wait on a window: nothing was run, and it is told why.
    commandLineProblems_ = commandLine.usageProblems();
    for (const std::string& problem : commandLine.usageProblemTexts()) {
      std::cerr << problem << "\n";
    }
    std::cerr << "Nothing was run or saved: the command line has "
              << (commandLineProblems_ == 1 ? "an error" : "errors")
              << " (tessik-gui --help tells more)\n";
    if (controller.onTerminate) {
      QTimer::singleShot(0, this, [this] { controller.onTerminate(); });
    }
  } else {
    QStringList lines;
    for (const std::string& problem : commandLine.usageProblemTexts()) {
      lines << QFile::decodeName(QByteArray::fromStdString(problem));
    }
    lines << QStringLiteral("Nothing was run or saved.");
    controller.windowInteractive = true;
    dialogs.showError(lines.join(QLatin1Char('\n')));
  }
  controller.windowInteractive = true;
}

} // namespace tessik
