#include "ui/task_menu.h"

#include "model/component_stream.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "run/run_controller.h"
#include "run/run_plan.h"
#include "ui/folder_menu.h"
#include "ui/main_window.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>

namespace tessik {

namespace {

/// "&Go", "&Clipboard", "&Force clipboard", "C&lear clipboard", "&Refresh list", the separator.
constexpr int kFixedItems = 6;

} // namespace

TTaskMenu::TTaskMenu(TMainWindow& window, TRunController& controller)
    : QObject(&window), window(window), controller(controller),
      taskMenu(new QMenu(QStringLiteral("Tas&ks"), &window)) {
  taskMenu->setObjectName(QStringLiteral("TaskMenu"));
  goItem = taskMenu->addAction(QStringLiteral("&Go"));
  goItem->setObjectName(QStringLiteral("Go1"));
  QFont bold = goItem->font();
  bold.setBold(true);
  goItem->setFont(bold);
  taskMenu->setDefaultAction(goItem);
  connect(goItem, &QAction::triggered, &window, [&window] { window.beginButtonClick(false); });

  QAction* clipboard = taskMenu->addAction(QStringLiteral("&Clipboard"));
  clipboard->setObjectName(QStringLiteral("Clipboard1"));
  connect(clipboard, &QAction::triggered, &window, [&window] { window.beginButtonClick(true); });

  forceClipboardItem = taskMenu->addAction(QStringLiteral("&Force clipboard"));
  forceClipboardItem->setObjectName(QStringLiteral("Forceclipboard1"));
  forceClipboardItem->setCheckable(true);

  QAction* clear = taskMenu->addAction(QStringLiteral("C&lear clipboard"));
  clear->setObjectName(QStringLiteral("Clearclipboard2"));
  connect(clear, &QAction::triggered, &window, &TMainWindow::Clearclipboard1Click);

  QAction* refresh = taskMenu->addAction(QStringLiteral("&Refresh list"));
  refresh->setObjectName(QStringLiteral("Refreshlist2"));
  connect(refresh, &QAction::triggered, this, &TTaskMenu::refreshTaskBarList);

  taskMenu->addSeparator()->setVisible(false);

  // "&Go" is enabled as the window's Go button is.
  connect(taskMenu, &QMenu::aboutToShow, this, [this] {
    goItem->setEnabled(this->window.button(QStringLiteral("goButton"))->isEnabled());
  });
}

TTaskMenu::~TTaskMenu() = default;

bool TTaskMenu::forceClipboard() const {
  return forceClipboardItem->isChecked();
}

QList<QAction*> TTaskMenu::taskItems() const {
  return taskMenu->actions().mid(kFixedItems);
}

void TTaskMenu::refreshTaskBarList() {
  std::string problem;
  std::vector<std::string> folders = menuFolders(TDataKind::TaskMenu, problem);
  if (!problem.empty()) {
    window.statusBarText(QFile::decodeName(QByteArray::fromStdString(problem)));
  }
  fillFolderItems(*taskMenu, kFixedItems, scanDataFolders(folders, ".fll"),
                  [this](const std::string& path) { TaskMenuClick(path); });
}

void TTaskMenu::TaskMenuClick(const std::string& path) {
  // A list of its own: the window's title, history, comments and files stay as they are, and
  // the run reads the window's files.
  TFilterListDocument hidden(window.document().settings());
  hidden.fileList = window.document().fileList;
  try {
    readFilterListFile(path, false, hidden, false);
  } catch (const TStreamError& error) {
    // What was read before the error is not the whole list: running it would report a run that
    // did not do what the file says.
    controller.logError(error.what());
    return;
  }
  TRunPlan plan = TRunPlan::build(
      hidden, window.runOptions(forceClipboard() ? TRunEnds::Clipboard : TRunEnds::List));
  if (!plan.ready()) {
    if (!window.reportRefusedRun(plan)) {
      window.statusBarText(QStringLiteral("Error - no filters have been specified"));
    }
    return;
  }
  controller.startRun(std::move(plan), {.promptsAllowed = true, .closeWhenDone = true});
}

} // namespace tessik
