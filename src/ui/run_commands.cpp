#include "ui/run_commands.h"

#include "model/list_object.h"
#include "run/list_chain.h"
#include "run/run_controller.h"
#include "run/run_plan.h"
#include "run/undo_command.h"
#include "run/undo_journal.h"
#include "run/undo_limits.h"
#include "ui/ansi_text.h"
#include "ui/dialogs.h"
#include "ui/entry_editing.h"
#include "ui/file_name_text.h"
#include "ui/files_tab.h"
#include "ui/main_window.h"
#include "ui/undo_question.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDate>
#include <QDir>
#include <QPushButton>

namespace tessik {

TRunCommands::TRunCommands(TMainWindow& window, QBoxLayout& panel) : TWindowPart(window) {
  goButton = new QPushButton(QStringLiteral("&Go"), panel.parentWidget());
  goButton->setObjectName(QStringLiteral("goButton"));
  panel.addWidget(goButton);
  clipboardButton = new QPushButton(QStringLiteral("&Clipboard"), panel.parentWidget());
  clipboardButton->setObjectName(QStringLiteral("clipboardButton"));
  panel.addWidget(clipboardButton);
  goButton->setDefault(true);
  connect(goButton, &QPushButton::clicked, this, &TRunCommands::go);
  connect(clipboardButton, &QPushButton::clicked, this, &TRunCommands::convertClipboard);

  QAction* undo =
      actions_.add(QStringLiteral("undoLastRun"), QStringLiteral("&Undo last run"),
                   QStringLiteral("Restore the files of the last run, except those changed since"));
  connect(undo, &QAction::triggered, this, &TRunCommands::undoLastRun);

  TRunController& controller = window.controller();
  controller.onStatusLine = [&window](std::string_view text) {
    window.statusBarText(fromFileName(text));
  };
  controller.onErrorBox = [&window](std::string_view text) {
    window.dialogs().showError(fromFileName(text));
  };
  controller.onToggleClipboardButton = [this] {
    clipboardButton->setEnabled(!clipboardButton->isEnabled());
  };
  controller.newRunDisplay = [this] {
    return statusWindows_.newRunDisplay(this->window.dialogs(), &this->window);
  };
}

TRunCommands::~TRunCommands() {
  TRunController& controller = window.controller();
  controller.onStatusLine = nullptr;
  controller.onErrorBox = nullptr;
  controller.onToggleClipboardButton = nullptr;
  controller.newRunDisplay = nullptr;
}

void TRunCommands::go() {
  runList(TRunEnds::List);
}

void TRunCommands::convertClipboard() {
  runList(TRunEnds::Clipboard);
}

void TRunCommands::runList(TRunEnds ends) {
  TFilterListDocument& doc = window.document();
  // What the page shows is what runs.
  commitShownEntry(doc);
  TRunPlan plan = TRunPlan::build(doc, runOptions(ends));
  window.editing().showSelectedEntry();
  if (plan.ready())
    window.controller().startRun(std::move(plan), {.promptsAllowed = true, .closeWhenDone = false});
  else if (!reportRefusedRun(plan))
    window.controller().logError("No filters have been specified");
}

void TRunCommands::setGoEnabled(bool enabled) {
  goButton->setEnabled(enabled);
}

bool TRunCommands::goEnabled() const {
  return goButton->isEnabled();
}

TRunOptions TRunCommands::runOptions(TRunEnds ends) const {
  TRunOptions options;
  options.ends = ends;
  // Files go through as many chains at once as there are processors, when the list allows.
  options.jobs = processorCount();
  options.backupSuffix = backupSuffix;
  // Read for each run: tessik --set may have changed them while the window is open.
  options.undoLimits = rememberedUndoLimits();
  return options;
}

bool TRunCommands::reportRefusedRun(const TRunPlan& plan) {
  TDialogs& dialogs = window.dialogs();
  // A list with a pattern that does not compile was reported when committed; it is not run.
  if (const TPlanProblem* problem = plan.problem(TPlanProblem::Kind::List)) {
    dialogs.showError(fromAnsi(problem->text));
    return true;
  }
  // Titles are the list's bytes.
  QStringList ranges;
  for (const TPlanProblem& problem : plan.problems()) {
    if (problem.kind == TPlanProblem::Kind::Range) {
      ranges << fromAnsi(problem.text);
    }
  }
  if (!ranges.isEmpty()) {
    window.statusBarText(ranges.front());
    dialogs.showError(ranges.join(QLatin1Char('\n')));
    return true;
  }
  // Nothing is replaced that could not be taken back.
  if (const TPlanProblem* problem = plan.problem(TPlanProblem::Kind::Journal)) {
    dialogs.showError(QString::fromUtf8(problem->text) +
                      QStringLiteral(" - the files were not converted (tessik --set undoRuns=0 "
                                     "turns undo off)"));
    return true;
  }
  return false;
}

void TRunCommands::undoLastRun() {
  TDialogs& dialogs = window.dialogs();
  // A run in progress may still be replacing the files its journal names.
  if (window.controller().runCount > 0) {
    const QString text = QStringLiteral("Wait for the runs in progress to end before undoing");
    dialogs.showError(text);
    window.statusBarText(text);
    return;
  }
  // Nothing is restored before the user knows which files, where, and of which run.
  const std::vector<TRecordedRun> runs = recordedRuns();
  if (!runs.empty()) {
    const QString home = QDir::homePath();
    const std::string question = undoQuestion(
        runs.front(), toFileName(home), QDate::currentDate().toString(Qt::ISODate).toStdString());
    if (dialogs.ask(fromFileName(question), TQuestionIcon::Confirmation) != TAnswer::Yes) {
      return;
    }
    // Another program may have recorded a run while the question was open.
    const std::vector<TRecordedRun> now = recordedRuns();
    if (now.empty() || now.front().folder != runs.front().folder) {
      const QString text = QStringLiteral("The last run is another one now: nothing was restored");
      dialogs.showError(text);
      window.statusBarText(text);
      return;
    }
  }
  const TUndoReport report = undoRecordedRun(1);
  QString text;
  for (const std::string& problem : report.problems)
    text += fromFileName(problem) + QLatin1Char('\n');
  const QString summary = fromFileName(report.summary);
  text += summary;
  if (report.succeeded)
    dialogs.showMessage(text.trimmed());
  else
    dialogs.showError(text.trimmed());
  window.statusBarText(
      summary.isEmpty()
          ? fromFileName(report.problems.empty() ? std::string() : report.problems.front())
          : summary);
  window.files().schedulePreview();
}

bool TRunCommands::mayStopRunsToClose() {
  const int running = window.controller().runCount;
  if (running <= 0) {
    return true;
  }
  return window.dialogs().ask(QString::fromStdString(stopRunsQuestion(running)),
                              TQuestionIcon::Warning) == TAnswer::Yes;
}

void TRunCommands::endRunsForClosing() {
  TRunController& controller = window.controller();
  if (controller.runCount > 0) {
    controller.cancelAll();
    while (controller.runCount > 0) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
  }
  // The program ends with its window, status windows or not.
  for (TStatusWindow* statusWindow : statusWindows_.windows()) {
    statusWindow->close();
  }
}

} // namespace tessik
