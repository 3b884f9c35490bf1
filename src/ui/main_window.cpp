#include "ui/main_window.h"

#include "run/run_controller.h"
#include "shell/settings.h"
#include "ui/comments_tab.h"
#include "ui/desktop_commands.h"
#include "ui/entry_editing.h"
#include "ui/file_name_text.h"
#include "ui/files_tab.h"
#include "ui/list_file_commands.h"
#include "ui/map_commands.h"
#include "ui/print_commands.h"
#include "ui/qt_display_thread.h"
#include "ui/run_commands.h"
#include "ui/task_menu.h"
#include "ui/window_command_line.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <span>
#include <string_view>

namespace tessik {

namespace {

// Where the parts' actions stand in the File menu and on the tool bar, by name; an empty name is
// a separator.
constexpr std::string_view kFileMenu[] = {
    "newList",   "openList",     "insertList", "saveList",    "saveListAs", "",
    "printList", "printerSetup", "",           "undoLastRun", "",           "exit"};
constexpr std::string_view kToolBar[] = {
    // The filter list files and printing.
    "newListTool", "openListTool", "saveListTool", "insertListTool", "printListTool", "",
    // The desktop's programs.
    "clipboardViewerTool", "textEditorTool", "wordProcessorTool", "",
    // Entries.
    "searchTool", "lineEndsTool", "sortTool", "lineNumbersTool", "emailAddressesTool", "",
    "centreTool", "rightJustifyTool"};

// The window's actions named in `names`, in order, into a menu or a tool bar.
template <class MenuOrToolBar>
void placeActions(MenuOrToolBar& where, std::span<const std::string_view> names,
                  const TMainWindow& window) {
  for (std::string_view name : names) {
    if (name.empty()) {
      where.addSeparator();
    } else if (QAction* item = window.action(QString::fromLatin1(name.data(), name.size()))) {
      where.addAction(item);
    }
  }
}

} // namespace

TMainWindow::TMainWindow(TRunController& controller, TDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), controller_(controller), dialogs_(dialogs) {
  // The runs show themselves between the window's own events.
  controller_.useDisplayThread(std::make_unique<TQtDisplayThread>());
  setObjectName(QStringLiteral("mainWindow"));
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);

  // The tabs, in order, each filled by its part.
  tabs_ = new QTabWidget(central);
  tabs_->setObjectName(QStringLiteral("tabs"));
  editing_ = std::make_unique<TEntryEditing>(*this);
  files_ = std::make_unique<TFilesTab>(*this);
  comments_ = std::make_unique<TCommentsTab>(*this);
  tabParts = {editing_.get(), files_.get(), comments_.get()};
  outer->addWidget(tabs_, 1);

  auto* panel = new QHBoxLayout;
  outer->addLayout(panel);
  buildPanel(*panel);
  setCentralWidget(central);

  statusLabel = new QLabel(this);
  statusLabel->setObjectName(QStringLiteral("statusText"));
  statusBar()->addWidget(statusLabel, 1);
  statusBar()->setSizeGripEnabled(true);

  QAction* exit = actions_.add(QStringLiteral("exit"), QStringLiteral("E&xit"),
                               QStringLiteral("Close Tessik"), QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(exit, &QAction::triggered, this, &QWidget::close);
  listFiles_ = std::make_unique<TListFileCommands>(*this);
  printing_ = std::make_unique<TPrintCommands>(*this);
  desktop_ = std::make_unique<TDesktopCommands>(*this);
  maps_ = std::make_unique<TMapCommands>(*this);
  tasks_ = std::make_unique<TTaskMenu>(*this);
  commandLine_ = std::make_unique<TWindowCommandLine>(*this);
  parts = {editing_.get(),  files_.get(),   comments_.get(), runs_.get(), listFiles_.get(),
           printing_.get(), desktop_.get(), maps_.get(),     tasks_.get()};
  placeMenusAndToolBar();
  nameForReaders();

  doc.onTitleChanged = [this](const std::string& title) {
    // The title holds a file name.
    setWindowTitle(fromFileName(title));
    tasks_->showListInTip();
  };
  setWindowTitle(fromFileName(doc.applicationTitle()));
  connect(tabs_, &QTabWidget::currentChanged, this, &TMainWindow::tabChanged);
  loadWindowSettings();

  // The menus' shortcuts win over the edits' own keys (Ctrl+E, Ctrl+U...), as a user expects.
  qApp->installEventFilter(this);

  resize(860, 600);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

TMainWindow::~TMainWindow() {
  qApp->removeEventFilter(this);
  // The tabs report a change while their pages go; the parts are gone by then.
  disconnect(tabs_, nullptr, this, nullptr);
  if (!desktop_->settingsRemoved()) {
    saveWindowSettings();
  }
  doc.onTitleChanged = nullptr;
}

void TMainWindow::buildPanel(QBoxLayout& panel) {
  auto addButton = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), panel.parentWidget());
    b->setObjectName(QString::fromLatin1(name));
    panel.addWidget(b);
    return b;
  };
  removeButton = addButton("removeButton", "Re&move");
  removeAllButton = addButton("removeAllButton", "Remove &All");
  panel.addStretch(1);
  backButton = addButton("backButton", "< &Back");
  nextButton = addButton("nextButton", "&Next >");
  panel.addStretch(1);
  // "&Go" and "&Clipboard" are the runs'.
  runs_ = std::make_unique<TRunCommands>(*this, panel);

  connect(removeButton, &QPushButton::clicked, this, &TMainWindow::removeSelected);
  connect(removeAllButton, &QPushButton::clicked, this, [this] { tabInFront().removeAll(); });
  connect(backButton, &QPushButton::clicked, this, &TMainWindow::showPreviousTab);
  connect(nextButton, &QPushButton::clicked, this, &TMainWindow::showNextTab);
}

void TMainWindow::placeMenusAndToolBar() {
  QMenuBar* bar = menuBar();
  fileMenu_ = bar->addMenu(QStringLiteral("&File"));
  placeActions(*fileMenu_, kFileMenu, *this);
  for (QMenu* menu : editing_->addMenus()) {
    bar->addMenu(menu);
  }
  bar->addMenu(&maps_->menu());
  if (!tasks_->hasTray()) {
    // No tray on this desktop: the task menu stands on the menu bar instead.
    bar->addMenu(&tasks_->menu());
  }
  for (QMenu* menu : desktop_->menus()) {
    bar->addMenu(menu);
  }

  toolBar = addToolBar(QStringLiteral("Tools"));
  toolBar->setObjectName(QStringLiteral("toolBar"));
  toolBar->setMovable(false);
  toolBar->setIconSize(QSize(24, 24));
  placeActions(*toolBar, kToolBar, *this);
}

void TMainWindow::nameForReaders() {
  menuBar()->setAccessibleName(QStringLiteral("Menus"));
  statusBar()->setAccessibleName(QStringLiteral("Status bar"));
  // A menu is called by its title, as the menu bar shows it.
  for (QMenu* menu : findChildren<QMenu*>()) {
    if (menu->accessibleName().isEmpty()) {
      menu->setAccessibleName(menu->title().remove(QLatin1Char('&')));
    }
  }
  if (auto* more = toolBar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"))) {
    more->setAccessibleName(QStringLiteral("More tools"));
  }
}

void TMainWindow::afterCreate(const std::vector<std::string>& arguments) {
  statusBarStandardText();
  tabChanged(tabs_->currentIndex());
  maps_->refreshMapList();
  tasks_->refreshTaskItems();
  listFiles_->rebuildHistoryMenu();
  commandLine_->process(arguments);
}

QAction* TMainWindow::action(const QString& name) const {
  if (QAction* own = actions_.action(name)) {
    return own;
  }
  for (const TWindowPart* part : parts) {
    if (QAction* found = part->actions().action(name)) {
      return found;
    }
  }
  return nullptr;
}

QPushButton* TMainWindow::button(const QString& name) const {
  return findChild<QPushButton*>(name);
}

TWindowTab TMainWindow::currentTab() const {
  return static_cast<TWindowTab>(tabs_->currentIndex());
}

TTabPart& TMainWindow::tabInFront() const {
  return *tabParts[static_cast<std::size_t>(tabs_->currentIndex())];
}

void TMainWindow::removeSelected() {
  tabInFront().removeSelected();
}

void TMainWindow::updateButtons() {
  TButtonInputs in;
  in.tab = currentTab();
  in.entryCount = doc.count();
  in.selectedEntry = doc.selectedIndex();
  in.fileCount = static_cast<int>(doc.fileList.size());
  in.selectedFiles = files_->selectedCount();
  in.commentsEmpty = comments_->isEmpty();
  in.clipboardInput = editing_->readsClipboard();
  const TButtonStates states = buttonStates(in);
  removeButton->setEnabled(states.remove);
  removeAllButton->setEnabled(states.removeAll);
  runs_->setGoEnabled(states.go);
  files_->setViewEnabled(states.view);
}

void TMainWindow::showDocument() {
  editing_->showRows();
  files_->showFileList();
  comments_->showComments();
  updateButtons();
  files_->previewSelectedFile();
}

void TMainWindow::tabChanged(int index) {
  backButton->setEnabled(index != int(TWindowTab::FilterList));
  nextButton->setEnabled(index != int(TWindowTab::Comments));
  updateButtons();
}

void TMainWindow::showPreviousTab() {
  if (tabs_->currentIndex() > 0) {
    tabs_->setCurrentIndex(tabs_->currentIndex() - 1);
  }
}

void TMainWindow::showNextTab() {
  if (tabs_->currentIndex() < tabs_->count() - 1) {
    tabs_->setCurrentIndex(tabs_->currentIndex() + 1);
  }
}

void TMainWindow::loadWindowSettings() {
  TWindowSettings remembered;
  if (loadSettings(remembered)) {
    files_->setTypedName(remembered.fileSpec);
    listFiles_->setHistory(remembered.fileHistory);
    if (remembered.entryListWidth > 0) {
      editing_->setEntryListWidth(remembered.entryListWidth);
    }
  }
}

void TMainWindow::saveWindowSettings() const {
  TWindowSettings remembered;
  remembered.fileSpec = files_->typedName();
  remembered.fileHistory = listFiles_->history();
  remembered.entryListWidth = editing_->entryListWidth();
  saveSettings(remembered);
}

QString TMainWindow::statusText() const {
  return statusLabel->text();
}

void TMainWindow::statusBarText(const QString& text) {
  statusLabel->setText(text);
  // setText only schedules a redraw. repaint draws at once, so the text is visible even when the
  // caller keeps the event loop waiting.
  statusLabel->repaint();
}

void TMainWindow::statusBarStandardText() {
  statusBarText(QStringLiteral("Welcome to Tessik!"));
}

bool TMainWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // A hint is shown; leaving a control (an empty hint) keeps the last text.
    QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    if (!tip.isEmpty()) {
      statusBarText(tip);
    }
    // Returning true keeps QMainWindow from showing the tip as a temporary message, which would
    // cover statusLabel.
    return true;
  }
  return QMainWindow::event(event);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && isActiveWindow()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    auto taken = [&](const TActionCollection& collection) {
      for (QAction* a : collection.actions()) {
        if (!a->shortcut().isEmpty() && a->shortcut() == pressed && a->isEnabled()) {
          return true;
        }
      }
      return false;
    };
    bool menuKey = taken(actions_);
    for (const TWindowPart* part : parts) {
      menuKey = menuKey || taken(part->actions());
    }
    if (menuKey) {
      event->ignore();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // Runs first: nothing is stopped or saved before both questions are answered.
  if (!runs_->mayStopRunsToClose()) {
    event->ignore();
    return;
  }
  if (!listFiles_->mayClose(controller_.quitWhenDone)) {
    editing_->showRows();
    event->ignore();
    return;
  }
  runs_->endRunsForClosing();
  event->accept();
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void TMainWindow::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) {
    return;
  }
  event->acceptProposedAction();
  files_->dropFiles(event->mimeData()->urls());
}

} // namespace tessik
