#include "ui/task_menu.h"

#include "model/component_stream.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/recipe_file.h"
#include "platform/clipboard.h"
#include "platform/desktop_clipboard.h"
#include "run/run_controller.h"
#include "run/run_plan.h"
#include "ui/desktop_commands.h"
#include "ui/file_name_text.h"
#include "ui/folder_menu.h"
#include "ui/main_window.h"
#include "ui/run_commands.h"
#include "ui/tray_icon.h"

#include <QAction>
#include <QMenu>

namespace tessik {

namespace {

/// "&Go", "&Clipboard", "&Force clipboard", "C&lear clipboard", "&Refresh list", the separator.
constexpr int kFixedItems = 6;

} // namespace

TTaskMenu::TTaskMenu(TMainWindow& window)
    : TWindowPart(window), taskMenu(new QMenu(QStringLiteral("Tas&ks"), &window)) {
  taskMenu->setObjectName(QStringLiteral("taskMenu"));
  TRunCommands& runs = window.runs();
  goItem = taskMenu->addAction(QStringLiteral("&Go"));
  goItem->setObjectName(QStringLiteral("taskGo"));
  QFont bold = goItem->font();
  bold.setBold(true);
  goItem->setFont(bold);
  taskMenu->setDefaultAction(goItem);
  connect(goItem, &QAction::triggered, &runs, &TRunCommands::go);

  QAction* clipboard = taskMenu->addAction(QStringLiteral("&Clipboard"));
  clipboard->setObjectName(QStringLiteral("taskClipboard"));
  connect(clipboard, &QAction::triggered, &runs, &TRunCommands::convertClipboard);

  forceClipboardItem = taskMenu->addAction(QStringLiteral("&Force clipboard"));
  forceClipboardItem->setObjectName(QStringLiteral("forceClipboard"));
  forceClipboardItem->setCheckable(true);

  QAction* clear = taskMenu->addAction(QStringLiteral("C&lear clipboard"));
  clear->setObjectName(QStringLiteral("taskClearClipboard"));
  connect(clear, &QAction::triggered, &window.desktop(), &TDesktopCommands::clearClipboard);

  QAction* refresh = taskMenu->addAction(QStringLiteral("&Refresh list"));
  refresh->setObjectName(QStringLiteral("refreshTaskList"));
  connect(refresh, &QAction::triggered, this, &TTaskMenu::refreshTaskItems);

  taskMenu->addSeparator()->setVisible(false);

  // "&Go" is enabled as the window's Go button is.
  connect(taskMenu, &QMenu::aboutToShow, this,
          [this] { goItem->setEnabled(this->window.runs().goEnabled()); });

  tray = new TTrayIcon(*taskMenu, window, [] {
    try {
      systemClipboard().putText({});
    } catch (const TClipboardError&) {
      // The icon's double click shows nothing, as it always has.
    }
  });
  tray->setParent(this);
}

TTaskMenu::~TTaskMenu() = default;

bool TTaskMenu::hasTray() const {
  return tray->available();
}

bool TTaskMenu::forceClipboard() const {
  return forceClipboardItem->isChecked();
}

QList<QAction*> TTaskMenu::taskItems() const {
  return taskMenu->actions().mid(kFixedItems);
}

void TTaskMenu::showListInTip() {
  QString tip = trayTip(window.document());
  if (!tip.isEmpty()) {
    tray->setTrayTip(tip);
  }
}

void TTaskMenu::refreshTaskItems() {
  std::string problem;
  std::vector<std::string> folders = menuFolders(TDataKind::TaskMenu, problem);
  if (!problem.empty()) {
    window.statusBarText(fromFileName(problem));
  }
  fillFolderItems(*taskMenu, kFixedItems, scanDataFolders(folders, {".fll", kRecipeExtension}),
                  [this](const std::string& path) { runTaskFile(path); });
}

void TTaskMenu::runTaskFile(const std::string& path) {
  // A list of its own: the window's title, history, comments and files stay as they are, and
  // the run reads the window's files.
  TFilterListDocument hidden(window.document().settings());
  // A recipe of conversions alone runs between the usual input and output entries.
  hidden.resetFilterList();
  hidden.fileList = window.document().fileList;
  try {
    readFilterListFile(path, false, hidden, false);
  } catch (const TStreamError& error) {
    // What was read before the error is not the whole list: running it would report a run that
    // did not do what the file says.
    window.controller().logError(error.what());
    return;
  }
  TRunCommands& runs = window.runs();
  TRunPlan plan = TRunPlan::build(
      hidden, runs.runOptions(forceClipboard() ? TRunEnds::Clipboard : TRunEnds::List));
  if (!plan.ready()) {
    if (!runs.reportRefusedRun(plan)) {
      window.statusBarText(QStringLiteral("Error - no filters have been specified"));
    }
    return;
  }
  window.controller().startRun(std::move(plan), {.promptsAllowed = true, .closeWhenDone = true});
}

} // namespace tessik
