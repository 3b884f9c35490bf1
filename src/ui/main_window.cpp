#include "ui/main_window.h"

#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/editor_page.h"
#include "model/io_entries.h"
#include "model/list_object.h"
#include "model/map_entry.h"
#include "platform/clipboard.h"
#include "platform/desktop_clipboard.h"
#include "platform/file_system.h"
#include "run/list_chain.h"
#include "run/run_controller.h"
#include "run/run_plan.h"
#include "run/undo_limits.h"
#include "shell/help_menu.h"
#include "shell/shell_open.h"
#include "shell/uninstall.h"
#include "ui/ansi_text.h"
#include "ui/clipboard_viewer.h"
#include "ui/dialogs.h"
#include "ui/editor_notebook.h"
#include "ui/entry_list.h"
#include "ui/page_rules.h"
#include "ui/preview_pane.h"
#include "ui/tool_icons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessik {

namespace {

/// The file list's Delete key removes the selected specifications.
class TDeleteKeyFilter : public QObject {
public:
  TDeleteKeyFilter(QObject* parent, std::function<void()> onDelete)
      : QObject(parent), onDelete(std::move(onDelete)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      onDelete();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> onDelete;
};

QString titleText(const std::string& title) {
  // The title holds a file name, which is in the file system's encoding.
  return QFile::decodeName(QByteArray::fromStdString(title));
}

} // namespace

TMainWindow::TMainWindow(TRunController& controller, TDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), controller(controller), dialogs(dialogs) {
  setObjectName(QStringLiteral("mainForm"));
  buildWidgets();
  buildMenus();
  buildToolBar();
  buildTaskAndMapCommands();

  doc.setEditorPage(Notebook);
  doc.onTitleChanged = [this](const std::string& title) { titleChanged(title); };
  setWindowTitle(titleText(doc.applicationTitle()));
  doc.onEntryProblem = [this](const std::string& text) { this->dialogs.showError(fromAnsi(text)); };

  controller.onStatusLine = [this](std::string_view text) {
    statusBarText(QFile::decodeName(QByteArray(text.data(), qsizetype(text.size()))));
  };
  controller.onErrorBox = [this](std::string_view text) {
    this->dialogs.showError(QFile::decodeName(QByteArray(text.data(), qsizetype(text.size()))));
  };
  controller.onToggleClipboardButton = [this] {
    QPushButton* clip = button(QStringLiteral("clipboardButton"));
    clip->setEnabled(!clip->isEnabled());
  };
  controller.newRunDisplay = [this] { return statusForms_.newRunDisplay(this->dialogs); };
  connectListCommands();
  connectFilesTab();
  loadWindowSettings();

  // The menus' shortcuts win over the edits' own keys (Ctrl+E, Ctrl+U...), as a user expects.
  qApp->installEventFilter(this);

  resize(860, 600);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

TMainWindow::~TMainWindow() {
  if (!settingsRemoved) {
    saveWindowSettings();
  }
  doc.setEditorPage(nullptr);
  doc.onTitleChanged = nullptr;
  doc.onEntryProblem = nullptr;
  controller.onStatusLine = nullptr;
  controller.onErrorBox = nullptr;
  controller.onToggleClipboardButton = nullptr;
  controller.newRunDisplay = nullptr;
}

void TMainWindow::buildWidgets() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);

  tabControl = new QTabWidget(central);
  tabControl->setObjectName(QStringLiteral("Tabs"));

  // "&Filter list": the entries beside the editor pages.
  auto* listPage = new QWidget(tabControl);
  auto* listLayout = new QHBoxLayout(listPage);
  ListBox1 = new TEntryList(listPage);
  ListBox1->setFixedWidth(200);
  Notebook = new TQtEditorPage(dialogs, listPage);
  listLayout->addWidget(ListBox1);
  listLayout->addWidget(Notebook, 1);
  tabControl->addTab(listPage, QStringLiteral("&Filter list"));

  // "Files to &Process": its buttons are filled by the file list commands.
  auto* filesPage = new QWidget(tabControl);
  auto* filesLayout = new QVBoxLayout(filesPage);
  auto* specRow = new QHBoxLayout;
  newFile = new QLineEdit(filesPage);
  newFile->setObjectName(QStringLiteral("newFile"));
  specRow->addWidget(newFile, 1);
  for (auto [name, caption] :
       {std::pair{"addButton", "&Add file"}, std::pair{"addDirectoryButton", "Add &folder"},
        std::pair{"browseButton", "&Browse..."}, std::pair{"viewButton", "&View"}}) {
    auto* b = new QPushButton(QString::fromLatin1(caption), filesPage);
    b->setObjectName(QString::fromLatin1(name));
    buttons[b->objectName()] = b;
    specRow->addWidget(b);
  }
  filesLayout->addLayout(specRow);
  fileList = new QListWidget(filesPage);
  fileList->setObjectName(QStringLiteral("fileList"));
  fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fileList->installEventFilter(new TDeleteKeyFilter(this, [this] { removeButtonClick(); }));
  filesLayout->addWidget(buildFilesAndPreview(filesPage), 1);
  auto* listFileRow = new QHBoxLayout;
  for (auto [name, hint, icon] :
       {std::tuple{"loadFromFileButton", "Load a file list from a file", "Open"},
        std::tuple{"saveToFileButton", "Save the file list to a file", "Save"}}) {
    auto* b = new QPushButton(toolIcon(QString::fromLatin1(icon)), QString(), filesPage);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(hint));
    b->setStatusTip(QString::fromLatin1(hint));
    buttons[b->objectName()] = b;
    listFileRow->addWidget(b);
  }
  listFileRow->addStretch(1);
  filesLayout->addLayout(listFileRow);
  tabControl->addTab(filesPage, QStringLiteral("Files to &Process"));

  // "&Comments".
  comments = new QPlainTextEdit(tabControl);
  comments->setObjectName(QStringLiteral("comments"));
  tabControl->addTab(comments, QStringLiteral("&Comments"));
  outer->addWidget(tabControl, 1);

  // The bottom panel.
  auto* panel = new QHBoxLayout;
  auto addButton = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), central);
    b->setObjectName(QString::fromLatin1(name));
    buttons[b->objectName()] = b;
    panel->addWidget(b);
    return b;
  };
  QPushButton* removeButton = addButton("removeButton", "Re&move");
  QPushButton* removeAllButton = addButton("removeAllButton", "Remove &All");
  panel->addStretch(1);
  QPushButton* backButton = addButton("backButton", "< &Back");
  QPushButton* nextButton = addButton("nextButton", "&Next >");
  panel->addStretch(1);
  QPushButton* goButton = addButton("goButton", "&Go");
  QPushButton* clipboardButton = addButton("clipboardButton", "&Clipboard");
  goButton->setDefault(true);
  outer->addLayout(panel);
  setCentralWidget(central);

  statusLabel = new QLabel(this);
  statusLabel->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(statusLabel, 1);
  statusBar()->setSizeGripEnabled(true);

  connect(ListBox1, &QListWidget::currentRowChanged, this, &TMainWindow::ListBox1Click);
  ListBox1->canMove = [this](int from, int to) { return doc.canMove(from, to); };
  connect(ListBox1, &TEntryList::dragStarting, this, [this] {
    commitShownEntry(doc);
    showRows();
  });
  connect(ListBox1, &TEntryList::moveRequested, this, &TMainWindow::dropEntry);
  connect(ListBox1, &TEntryList::deletePressed, this, &TMainWindow::removeButtonClick);
  connect(Notebook, &TQtEditorPage::fieldEdited, this, &TMainWindow::fieldChanged);
  connect(Notebook, &TQtEditorPage::searchTextEdited, this, [this] { setFilterListChanged(true); });
  connect(Notebook, &TQtEditorPage::inputModeClicked, this, &TMainWindow::checkButtonsEnableStatus);
  connect(tabControl, &QTabWidget::currentChanged, this, &TMainWindow::TabsChange);
  connect(comments, &QPlainTextEdit::textChanged, this, &TMainWindow::commentsChange);
  connect(fileList, &QListWidget::itemSelectionChanged, this,
          &TMainWindow::checkButtonsEnableStatus);
  connect(removeButton, &QPushButton::clicked, this, &TMainWindow::removeButtonClick);
  connect(removeAllButton, &QPushButton::clicked, this, &TMainWindow::removeAllButtonClick);
  connect(backButton, &QPushButton::clicked, this, &TMainWindow::backButtonClick);
  connect(nextButton, &QPushButton::clicked, this, &TMainWindow::nextButtonClick);
  connect(goButton, &QPushButton::clicked, this, [this] { beginButtonClick(false); });
  connect(clipboardButton, &QPushButton::clicked, this, [this] { beginButtonClick(true); });
}

QAction* TMainWindow::makeAction(const QString& name, const QString& caption, const QString& hint,
                                 const QKeySequence& shortcut) {
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  if (!hint.isEmpty()) {
    a->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    a->setStatusTip(fromAnsi(longHint(toAnsi(hint))));
  }
  if (!shortcut.isEmpty()) {
    a->setShortcut(shortcut);
  }
  actions[name] = a;
  return a;
}

void TMainWindow::buildMenus() {
  QMenuBar* bar = menuBar();

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  menus["&File"] = file;
  auto fileItem = [&](const char* name, const char* caption, const char* hint,
                      const QKeySequence& key, auto slot) {
    QAction* a = makeAction(QString::fromLatin1(name), QString::fromLatin1(caption),
                            QString::fromLatin1(hint), key);
    connect(a, &QAction::triggered, this, slot);
    file->addAction(a);
    return a;
  };
  fileItem("New1", "&New...", "New|Clear all filters, files and comments", QKeySequence::New,
           &TMainWindow::New1Click);
  fileItem("Loadfilterlist1", "&Open...", "Open|Open a filter list", QKeySequence::Open,
           &TMainWindow::Loadfilterlist1Click);
  fileItem("Insertfilterlist1", "&Insert...",
           "Insert|Insert the filters of a filter list before the selected filter", {},
           &TMainWindow::Insertfilterlist1Click);
  fileItem("Savefilterlist1", "&Save", "Save|Save the filter list", QKeySequence::Save,
           &TMainWindow::Savefilterlist1Click);
  fileItem("SaveAs1", "Save &as...", "Save the filter list under a new name", {},
           &TMainWindow::SaveAs1Click);
  file->addSeparator();
  fileItem("Print1", "&Print...", "Print|Print the filter list", QKeySequence::Print,
           &TMainWindow::Print1Click);
  fileItem("Printersetup1", "Printer &setup...", "Choose and set up the printer", {},
           &TMainWindow::Printersetup1Click);
  file->addSeparator();
  fileItem("Undolastrun1", "&Undo last run",
           "Restore the files of the last run, except those changed since", {},
           &TMainWindow::Undolastrun1Click);
  file->addSeparator();
  fileItem("Exit1", "E&xit", "Close Tessik", QKeySequence(Qt::ALT | Qt::Key_F4), &QWidget::close);

  buildAddMenus();

  QMenu* maps = bar->addMenu(QStringLiteral("&Maps"));
  menus["&Maps"] = maps;
  QAction* a =
      makeAction(QStringLiteral("addNewMap"), QStringLiteral("&New map"),
                 QStringLiteral("Add a new character map"), QKeySequence(Qt::CTRL | Qt::Key_U));
  connect(a, &QAction::triggered, this, &TMainWindow::addNewMapClick);
  maps->addAction(a);
  a = makeAction(QStringLiteral("Refreshlist1"), QStringLiteral("&Refresh map list"),
                 QStringLiteral("Read the list of map files again"), QKeySequence(Qt::Key_F5));
  connect(a, &QAction::triggered, this, &TMainWindow::Refreshlist1Click);
  maps->addAction(a);
  a = makeAction(QStringLiteral("Createbasedonfilters1"),
                 QStringLiteral("&Base map on filter list"),
                 QStringLiteral("A new map that does what the filter list does to each character"));
  connect(a, &QAction::triggered, this, &TMainWindow::Createbasedonfilters1Click);
  maps->addAction(a);
  // Shown once map files are listed after it.
  maps->addSeparator()->setVisible(false);

  // Tools and Help: one handler, told apart by the tag.
  auto tagged = [&](QMenu* menu, const char* name, const char* caption, const char* hint, int tag,
                    const QKeySequence& key = {}) {
    QAction* item = makeAction(QString::fromLatin1(name), QString::fromLatin1(caption),
                               QString::fromLatin1(hint), key);
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this, tag] { Usermanual1Click(tag); });
    menu->addAction(item);
    return item;
  };
  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  menus["&Tools"] = tools;
  tagged(tools, "Clipboardviewer1", "&Clipboard viewer", "Show the clipboard", 10);
  tagged(tools, "NotePad1", "&NotePad", "Start the text editor", 11);
  tagged(tools, "WordPad1", "&WordPad", "Start the word processor", 12);
  tagged(tools, "Charactermap1", "C&haracter map", "Start the character map", 13);
  tools->addSeparator();
  a = makeAction(QStringLiteral("Clearclipboard1"), QStringLiteral("Clear cli&pboard"),
                 QStringLiteral("Empty the clipboard"));
  connect(a, &QAction::triggered, this, &TMainWindow::Clearclipboard1Click);
  tools->addAction(a);
  a = makeAction(QStringLiteral("Showlogfile1"), QStringLiteral("&Show log file"),
                 QStringLiteral("Open Tessik.log of the current folder"));
  connect(a, &QAction::triggered, this, &TMainWindow::Showlogfile1Click);
  tools->addAction(a);
  a = makeAction(QStringLiteral("Createdesktopshortcut1"),
                 QStringLiteral("Create desktop &shortcut"),
                 QStringLiteral("Put a Tessik launcher on the desktop"));
  connect(a, &QAction::triggered, this, &TMainWindow::Createdesktopshortcut1Click);
  tools->addAction(a);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  menus["&Help"] = help;
  tagged(help, "Usermanual1", "&User manual", "Open the user manual", 0, QKeySequence(Qt::Key_F1));
  tagged(help, "Whatsnew1", "&What's new", "What is new in this version", 1);
  tagged(help, "Licenceagreement1", "&Licence agreement", "The licence agreement", 3);
  tagged(help, "Otherproducts1", "&Other products", "Other products", 4);
  tagged(help, "Corporatemodifications1", "&Corporate modifications",
         "Modifications for corporate use", 9);
  help->addSeparator();
  tagged(help, "Homepage1", "&Tessik home page", "Open the Tessik home page", 6);
  tagged(help, "FenwoldontheWeb1", "&Fenwold on the Web", "Open the Fenwold web site", 7);
  tagged(help, "Sendemail1", "&Send email to Tessik support", "Write to Tessik support", 8);
  help->addSeparator();
  a = makeAction(QStringLiteral("About1"), QStringLiteral("&About Tessik..."),
                 QStringLiteral("About Tessik"));
  connect(a, &QAction::triggered, this, &TMainWindow::About1Click);
  help->addAction(a);
}

void TMainWindow::buildAddMenus() {
  // The menus that add entries are the catalogue's menu items, in their order.
  std::span<const TMenuItem> items = menuItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMenuItem& item = items[i];
    std::string menuName(menuCaption(item.menu));
    QMenu*& menu = menus[menuName];
    if (!menu) {
      menu = menuBar()->addMenu(fromAnsi(menuName));
    }
    QMenu* target = menu;
    if (!item.submenu.empty()) {
      QMenu*& sub = menus[menuName + "/" + std::string(item.submenu)];
      if (!sub) {
        if (item.separatorBefore) {
          menu->addSeparator();
        }
        sub = menu->addMenu(fromAnsi(item.submenu));
      }
      target = sub;
    } else if (item.separatorBefore) {
      menu->addSeparator();
    }
    QString hint;
    if (item.kind == &TDescriptionObject::entryKind) {
      if (const TConversion* c = findConversion(item.tag)) {
        hint = fromAnsi(c->text).section(QLatin1Char('.'), 0, 0) + QLatin1Char('.');
      }
    }
    if (hint.isEmpty()) {
      hint = fromAnsi(item.caption).remove(QLatin1Char('&')).trimmed();
    }
    QAction* a =
        makeAction(QStringLiteral("addEntry%1").arg(i), fromAnsi(item.caption),
                   QStringLiteral("|") + hint, QKeySequence(QString::fromLatin1(item.shortcut)));
    connect(a, &QAction::triggered, this, [this, &item] { addFilter(newEntry(item, settings)); });
    target->addAction(a);
  }
}

void TMainWindow::buildToolBar() {
  toolBar = addToolBar(QStringLiteral("Tools"));
  toolBar->setObjectName(QStringLiteral("ToolBar1"));
  toolBar->setMovable(false);
  toolBar->setIconSize(QSize(24, 24));
  auto button = [&](const char* name, const char* hint, QAction* same) {
    QString text = QString::fromLatin1(hint);
    QAction* a = makeAction(QString::fromLatin1(name), text, text);
    a->setIcon(toolIcon(text));
    connect(a, &QAction::triggered, same, &QAction::trigger);
    toolBar->addAction(a);
  };
  button("NewButton", "New", action(QStringLiteral("New1")));
  button("OpenButton", "Open", action(QStringLiteral("Loadfilterlist1")));
  button("SaveButton", "Save", action(QStringLiteral("Savefilterlist1")));
  button("InsertButton", "Insert", action(QStringLiteral("Insertfilterlist1")));
  button("PrintButton", "Print", action(QStringLiteral("Print1")));
  toolBar->addSeparator();
  button("ClipboardButton", "Show clipboard", action(QStringLiteral("Clipboardviewer1")));
  button("NotePadButton", "NotePad", action(QStringLiteral("NotePad1")));
  button("WordPadButton", "WordPad", action(QStringLiteral("WordPad1")));
  toolBar->addSeparator();
  // The tool buttons that add entries do what their menu items do.
  auto adding = [&](const char* name, const char* hint) {
    std::span<const TMenuItem> items = menuItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].toolButton == hint) {
        button(name, hint, action(QStringLiteral("addEntry%1").arg(i)));
      }
    }
  };
  adding("SearchButton", "Search and replace");
  adding("EOLButton", "Convert end of line characters");
  adding("SortButton", "Sort");
  adding("LineNumbersButton", "Add line numbers");
  adding("EmailButton", "Extract email addresses");
  toolBar->addSeparator();
  adding("CentreButton", "Centre");
  adding("RightJustifyButton", "Right justify");
}

QAction* TMainWindow::action(const QString& name) const {
  auto it = actions.find(name);
  return it == actions.end() ? nullptr : it->second;
}

QPushButton* TMainWindow::button(const QString& name) const {
  auto it = buttons.find(name);
  return it == buttons.end() ? nullptr : it->second;
}

QString TMainWindow::statusText() const {
  return statusLabel->text();
}

void TMainWindow::afterCreate(const std::vector<std::string>& arguments) {
  statusBarStandardText();
  TabsChange(tabControl->currentIndex());
  refreshMenusFromFolders();
  rebuildHistoryMenu();
  processCommandLine(arguments);
}

const TDesktopPlaces& TMainWindow::desktopPlaces() {
  if (!desktop) {
    desktop = TDesktopPlaces::current(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
  }
  return *desktop;
}

namespace {

/// The uninstall procedure's two boxes as the window's dialogs.
class TWindowUninstallDialogs : public TUninstallDialogs {
public:
  explicit TWindowUninstallDialogs(TDialogs& dialogs) : dialogs(dialogs) {}
  TUninstallAnswer askUninstall(const std::string& question) override {
    switch (dialogs.ask(QFile::decodeName(QByteArray::fromStdString(question)),
                        TQuestionIcon::Warning)) {
    case TAnswer::Yes:
      return TUninstallAnswer::yes;
    case TAnswer::No:
      return TUninstallAnswer::no;
    default:
      return TUninstallAnswer::cancel;
    }
  }
  void showFinished(const std::string& message) override {
    dialogs.showMessage(QFile::decodeName(QByteArray::fromStdString(message)));
  }

private:
  TDialogs& dialogs;
};

} // namespace

bool TMainWindow::uninstallProgram() {
  const TDesktopPlaces& places = desktopPlaces();
  TWindowUninstallDialogs boxes(dialogs);
  // Saving on the way out would bring the removed settings back.
  settingsRemoved = tessik::uninstallProgram(
      "Tessik", folderOf(places.programPath), [&places] { removeRegistryEntries(places); }, boxes);
  return settingsRemoved;
}

TWindowTab TMainWindow::currentTab() const {
  return static_cast<TWindowTab>(tabControl->currentIndex());
}

void TMainWindow::showRows() {
  QSignalBlocker block(ListBox1);
  if (ListBox1->count() != doc.count()) {
    ListBox1->clear();
    for (int i = 0; i < doc.count(); ++i) {
      ListBox1->addItem(QString());
    }
  }
  for (int i = 0; i < doc.count(); ++i) {
    QString text = fromAnsi(doc.rowText(i));
    if (ListBox1->item(i)->text() != text) {
      ListBox1->item(i)->setText(text);
      // The list is narrow; the whole caption shows on pointing.
      ListBox1->item(i)->setToolTip(text);
    }
  }
  ListBox1->setCurrentRow(doc.selectedIndex());
}

void TMainWindow::showDocument() {
  showRows();
  showFileList();
  {
    QSignalBlocker block(comments);
    comments->setPlainText(fromAnsi(doc.comments));
  }
  checkButtonsEnableStatus();
  if (preview_)
    previewSelectedFile();
}

void TMainWindow::addFilter(std::unique_ptr<TListObject> entry) {
  doc.addFilter(std::move(entry));
  tabControl->setCurrentIndex(static_cast<int>(TWindowTab::FilterList));
  showRows();
  checkButtonsEnableStatus();
}

void TMainWindow::showSelectedEntry() {
  tessik::showSelectedEntry(doc);
  showRows();
}

void TMainWindow::ListBox1Click() {
  doc.setSelectedIndex(ListBox1->currentRow());
  commitShownEntry(doc);
  checkButtonsEnableStatus();
  showSelectedEntry();
}

bool TMainWindow::dropEntry(int from, int to) {
  bool moved = doc.moveEntry(from, to);
  showRows();
  checkButtonsEnableStatus();
  return moved;
}

void TMainWindow::fieldChanged() {
  TListObject* entry = doc.selectedEntry();
  if (entry && entry->differsFromPage(*Notebook)) {
    setFilterListChanged(true);
  }
  if (preview_)
    preview_->schedule();
}

void TMainWindow::setFilterListChanged(bool changed) {
  doc.setFilterListChanged(changed);
  if (changed && preview_)
    preview_->schedule();
}

void TMainWindow::checkButtonsEnableStatus() {
  TButtonInputs in;
  in.tab = currentTab();
  in.entryCount = doc.count();
  in.selectedEntry = doc.selectedIndex();
  in.fileCount = static_cast<int>(doc.fileList.size());
  in.selectedFiles = static_cast<int>(fileList->selectedItems().size());
  in.commentsEmpty = comments->document()->isEmpty();
  if (doc.count() > 0) {
    if (auto* input = dynamic_cast<TInputObject*>(&doc.entry(0))) {
      // The page holds the entry's values only while the entry is shown.
      in.clipboardInput =
          input->shownOnPage ? Notebook->checked("clipInputRadio") : !input->inputFromFile;
    }
  }
  TButtonStates s = buttonStates(in);
  button(QStringLiteral("removeButton"))->setEnabled(s.remove);
  button(QStringLiteral("removeAllButton"))->setEnabled(s.removeAll);
  button(QStringLiteral("goButton"))->setEnabled(s.go);
  button(QStringLiteral("viewButton"))->setEnabled(s.view);
}

void TMainWindow::TabsChange(int index) {
  button(QStringLiteral("backButton"))->setEnabled(index != int(TWindowTab::FilterList));
  button(QStringLiteral("nextButton"))->setEnabled(index != int(TWindowTab::Comments));
  checkButtonsEnableStatus();
  if (index == int(TWindowTab::Files) && preview_)
    preview_->schedule();
}

void TMainWindow::backButtonClick() {
  if (tabControl->currentIndex() > 0) {
    tabControl->setCurrentIndex(tabControl->currentIndex() - 1);
  }
}

void TMainWindow::nextButtonClick() {
  if (tabControl->currentIndex() < tabControl->count() - 1) {
    tabControl->setCurrentIndex(tabControl->currentIndex() + 1);
  }
}

void TMainWindow::removeSelectedFiles() {
  std::vector<int> rows;
  for (QListWidgetItem* item : fileList->selectedItems()) {
    rows.push_back(fileList->row(item));
  }
  if (rows.empty()) {
    statusBarText(QStringLiteral("No items selected for deletion"));
    return;
  }
  std::sort(rows.rbegin(), rows.rend());
  for (int row : rows) {
    if (row >= 0 && row < static_cast<int>(doc.fileList.size())) {
      doc.fileList.erase(doc.fileList.begin() + row);
    }
    delete fileList->takeItem(row);
  }
  checkButtonsEnableStatus();
  statusBarStandardText();
}

void TMainWindow::removeButtonClick() {
  switch (currentTab()) {
  case TWindowTab::Files:
    removeSelectedFiles();
    break;
  case TWindowTab::Comments:
    comments->textCursor().removeSelectedText();
    break;
  case TWindowTab::FilterList:
    if (doc.removeSelected()) {
      showRows();
      checkButtonsEnableStatus();
    }
    break;
  }
}

void TMainWindow::removeAllButtonClick() {
  switch (currentTab()) {
  case TWindowTab::Files:
    if (dialogs.ask(QStringLiteral("Clear all files - Are you sure?"),
                    TQuestionIcon::Confirmation) == TAnswer::Yes) {
      doc.fileList.clear();
      fileList->clear();
      checkButtonsEnableStatus();
      statusBarStandardText();
    }
    break;
  case TWindowTab::FilterList:
    if (dialogs.ask(QStringLiteral("Remove all filters - are you sure?"), TQuestionIcon::Warning) ==
        TAnswer::Yes) {
      commitShownEntry(doc);
      doc.resetFilterList();
      showRows();
      checkButtonsEnableStatus();
    }
    break;
  case TWindowTab::Comments:
    if (dialogs.ask(QStringLiteral("Remove all comments - are you sure?"),
                    TQuestionIcon::Warning) == TAnswer::Yes) {
      comments->clear();
    }
    break;
  }
}

void TMainWindow::commentsChange() {
  QString text = comments->toPlainText();
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  doc.comments = toAnsi(text);
  setFilterListChanged(true);
  checkButtonsEnableStatus();
}

void TMainWindow::beginButtonClick(bool clipboardMode) {
  // What the page shows is what runs.
  commitShownEntry(doc);
  TRunPlan plan =
      TRunPlan::build(doc, runOptions(clipboardMode ? TRunEnds::Clipboard : TRunEnds::List));
  showSelectedEntry();
  if (plan.ready())
    controller.startRun(std::move(plan), {.promptsAllowed = true, .closeWhenDone = false});
  else if (!reportRefusedRun(plan))
    controller.logError("No filters have been specified");
}

TRunOptions TMainWindow::runOptions(TRunEnds ends) const {
  TRunOptions options;
  options.ends = ends;
  // Files go through as many chains at once as there are processors, when the list allows.
  options.jobs = processorCount();
  options.backupSuffix = backupSuffix_;
  // Read for each run: tessik --set may have changed them while the window is open.
  options.undoLimits = rememberedUndoLimits();
  return options;
}

bool TMainWindow::reportRefusedRun(const TRunPlan& plan) {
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
    statusBarText(ranges.front());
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

void TMainWindow::New1Click() {
  if (dialogs.ask(QStringLiteral("Clear all filters, files and comments - Are you sure?"),
                  TQuestionIcon::Confirmation) != TAnswer::Yes) {
    return;
  }
  doc.fileList.clear();
  fileList->clear();
  checkButtonsEnableStatus();
  statusBarStandardText();
  commitShownEntry(doc);
  doc.resetFilterList();
  {
    QSignalBlocker block(comments);
    comments->clear();
  }
  doc.comments.clear();
  doc.setFilterListFileName({});
  doc.setFilterListChanged(false);
  showSelectedEntry();
  checkButtonsEnableStatus();
}

void TMainWindow::addNewMapClick() {
  addFilter(std::make_unique<TUserObject>(settings));
}

void TMainWindow::Clearclipboard1Click() {
  try {
    systemClipboard().putText({});
    statusBarText(QStringLiteral("Clipboard has been cleared"));
  } catch (const TClipboardError& error) {
    statusBarText(QString::fromLocal8Bit(error.what()));
  }
}

void TMainWindow::Usermanual1Click(int tag) {
  if (tag == kHelpClipboardViewer) {
    showClipboardViewer();
    return;
  }
  const TDesktopPlaces& places = desktopPlaces();
  launchHelpItem(tag, places.programPath, places.xdg, [this](const std::string& text) {
    statusBarText(QFile::decodeName(QByteArray::fromStdString(text)));
  });
}

TClipboardViewer& TMainWindow::showClipboardViewer() {
  if (!clipboardViewer_) {
    clipboardViewer_ = new TClipboardViewer(this);
  }
  clipboardViewer_->show();
  clipboardViewer_->raise();
  clipboardViewer_->activateWindow();
  clipboardViewer_->refresh();
  return *clipboardViewer_;
}

void TMainWindow::Showlogfile1Click() {
  // The log of the current folder, as the runs of the command line write it.
  const int code = showLogFile("Tessik.log", desktopPlaces().xdg);
  if (code <= 32) {
    statusBarText(QStringLiteral("Error: Tessik.log - ") +
                  QString::fromStdString(shellErrorText(code)));
  }
}

void TMainWindow::Createdesktopshortcut1Click() {
  statusBarText(
      QFile::decodeName(QByteArray::fromStdString(createShortcutAndAssociation(desktopPlaces()))));
}

void TMainWindow::About1Click() {
  dialogs.showAbout();
}

void TMainWindow::statusBarText(const QString& text) {
  statusLabel->setText(text);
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
    return true;
  }
  return QMainWindow::event(event);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && isActiveWindow()) {
    auto* key = static_cast<QKeyEvent*>(event);
    QKeySequence pressed(key->keyCombination());
    for (const auto& [name, a] : actions) {
      if (!a->shortcut().isEmpty() && a->shortcut() == pressed && a->isEnabled()) {
        event->ignore();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  if (!commands.closeQuery(controller.quitWhenDone)) {
    showRows();
    event->ignore();
    return;
  }
  // Runs still going are stopped: each leaves its current file as it was.
  if (controller.runCount > 0) {
    controller.cancelAll();
    while (controller.runCount > 0) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
  }
  // The program ends with its window, status windows or not.
  for (TTstatusForm* form : statusForms_.forms()) {
    form->close();
  }
  event->accept();
}

} // namespace tessik
