#pragma once

#include "model/filter_list_commands.h"
#include "model/filter_list_document.h"
#include "shell/desktop_integration.h"
#include "shell/registry_store.h"
#include "ui/button_rules.h"
#include "ui/status_form.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPrinter;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QMenu;

namespace tessik {

class TClipboardViewer;
class TPreviewPane;
class TDialogs;
class TEntryList;
class TListObject;
class TMapCommands;
class TTaskMenu;
class TTrayIcon;
class TQtEditorPage;
class TRunController;
class TRunPlan;
struct TRunOptions;
enum class TRunEnds;

/// The main window (`TmainForm`): the filter list beside the notebook of editor pages, the files
/// to process, the comments, the menus, the tool bar, the bottom panel and the status bar. It
/// shows the document and the run controller and forwards the user's actions to them; questions
/// and file choices go through `TDialogs`.
class TMainWindow : public QMainWindow {
  Q_OBJECT

public:
  TMainWindow(TRunController& controller, TDialogs& dialogs, QWidget* parent = nullptr);
  ~TMainWindow() override;

  TFilterListDocument& document() { return doc; }
  TQtEditorPage& notebook() { return *Notebook; }
  TEntryList& entryList() { return *ListBox1; }
  QPlainTextEdit& commentsMemo() { return *comments; }
  QListWidget& fileListBox() { return *fileList; }
  QTabWidget& tabs() { return *tabControl; }
  TPreviewPane& previewPane() { return *preview_; }
  /// A menu item or tool button by its object name; null when there is none.
  QAction* action(const QString& name) const;
  /// The bottom panel's buttons by object name ("removeButton", "goButton"...).
  QPushButton* button(const QString& name) const;
  QString statusText() const;
  TTaskMenu& taskMenu() { return *tasks; }
  TTrayIcon& trayIcon() { return *tray; }
  TMapCommands& mapCommands() { return *maps; }

  /// The window's start, once it is shown: the enabled buttons, the history menu, then the
  /// command line (which also sets up the first, empty filter list).
  void afterCreate(const std::vector<std::string>& arguments = {});
  /// Works through the program's arguments as the command-line program does; the runs of its
  /// /G switches start when the whole command line could be used.
  void processCommandLine(const std::vector<std::string>& arguments);
  /// The command line could not be carried out (only counted while /Q asked to quit).
  int commandLineProblems() const { return commandLineProblems_; }

  // Filter list commands and history.
  TFilterListCommands& listCommands() { return commands; }
  void rebuildHistoryMenu();
  void fileHistoryClick(QAction* item);
  /// The window's text of the summary that "&Print..." prints.
  QString printedSummary();
  /// Prints the summary on `printer` (already set up).
  bool printSummary(QPrinter& printer);
  TStatusForms& statusForms() { return statusForms_; }

  // Files to process.
  void testThenAdd(const std::string& entry);
  void processFile(const std::string& path);
  /// Files and folders dropped from the file manager, in the order given.
  void dropFiles(const QList<QUrl>& urls);
  /// Opens a document with the desktop's default program; false when there is none.
  std::function<bool(const QString&)> openDocument;

  /// Where the desktop files are and which program they start; the environment's places for
  /// this program when none were set.
  void setDesktopPlaces(TDesktopPlaces places) { desktop = std::move(places); }
  const TDesktopPlaces& desktopPlaces();
  /// "/UNINSTALL": asks, and on Yes removes the launcher, the file type and its association and
  /// the settings, then says so. True when it removed them; the program ends either way.
  bool uninstallProgram();

  // Filter list editing.
  void addFilter(std::unique_ptr<TListObject> entry);
  void showSelectedEntry();
  void checkButtonsEnableStatus();
  void fieldChanged();
  void setFilterListChanged(bool changed);
  /// Shows the document's rows, texts and selection again, without reporting a user change.
  void showRows();
  /// Shows everything the document holds (rows, file list, comments), as after a load; nothing
  /// shown this way counts as an edit.
  void showDocument();
  /// The drop of a dragged row: moves it when allowed and shows the moved entry.
  bool dropEntry(int from, int to);

  void statusBarText(const QString& text);
  void statusBarStandardText();
  /// Tools, "&Clipboard viewer": the program's own viewer, shown, raised and read again.
  TClipboardViewer& showClipboardViewer();
  /// What the window's runs over `ends` are asked for: as many files at once as there are
  /// processors, the remembered undo limits and the backup suffix given at start.
  TRunOptions runOptions(TRunEnds ends) const;
  /// Each original a run replaces in place stays as its name + `suffix` (none when empty).
  void setBackupSuffix(std::string suffix) { backupSuffix_ = std::move(suffix); }
  /// Says why `plan` was refused, in an error box (widths and sizes out of range also on the
  /// status bar); false when it was refused only for want of a filter, which each command says
  /// its own way.
  bool reportRefusedRun(const TRunPlan& plan);

public slots:
  void ListBox1Click();
  void removeButtonClick();
  void removeAllButtonClick();
  void backButtonClick();
  void nextButtonClick();
  void TabsChange(int index);
  void commentsChange();
  /// "&Go" (clipboard false) and "&Clipboard" (true).
  void beginButtonClick(bool clipboardMode);

  // File menu.
  void New1Click();
  void Loadfilterlist1Click();
  void Insertfilterlist1Click();
  void Savefilterlist1Click();
  void SaveAs1Click();
  void Print1Click();
  void Printersetup1Click();
  /// "&Undo last run": restores the files of the last recorded run, as `tessik --undo` does.
  void Undolastrun1Click();
  // Files to process.
  void addButtonClick();
  void addDirectoryButtonClick();
  void browseButtonClick();
  void viewButtonClick();
  void fileListClick();
  void loadFromFileButtonClick();
  void saveToFileButtonClick();
  // Maps menu.
  void addNewMapClick();
  void Refreshlist1Click();
  void Createbasedonfilters1Click();
  // Tools and Help menus.
  /// The items that open documents and programs, by tag.
  void Usermanual1Click(int tag);
  void Clearclipboard1Click();
  void Showlogfile1Click();
  void Createdesktopshortcut1Click();
  void About1Click();

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void buildWidgets();
  void buildMenus();
  void buildToolBar();
  void buildAddMenus();
  QAction* makeAction(const QString& name, const QString& caption, const QString& hint = {},
                      const QKeySequence& shortcut = {});
  TWindowTab currentTab() const;
  void removeSelectedFiles();
  void connectListCommands();
  void connectFilesTab();
  void loadWindowSettings();
  void saveWindowSettings() const;
  /// Shows the document's file list again (after the list or the document changed).
  void showFileList();
  QPrinter& printer();
  void buildTaskAndMapCommands();
  void titleChanged(const std::string& title);
  void refreshMenusFromFolders();
  /// The file list above the Preview pane.
  QWidget* buildFilesAndPreview(QWidget* filesPage);
  void previewSelectedFile();

  TRunController& controller;
  TDialogs& dialogs;
  // Where the entries remember their values: the settings file.
  TRegistryStore settings;
  TFilterListDocument doc{settings};

  QTabWidget* tabControl = nullptr;
  TEntryList* ListBox1 = nullptr;
  TQtEditorPage* Notebook = nullptr;
  QListWidget* fileList = nullptr;
  QLineEdit* newFile = nullptr;
  QPlainTextEdit* comments = nullptr;
  QLabel* statusLabel = nullptr;
  QToolBar* toolBar = nullptr;
  std::map<QString, QPushButton*> buttons;
  std::map<QString, QAction*> actions;
  std::map<std::string, QMenu*> menus;
  TFilterListCommands commands{doc};
  TStatusForms statusForms_;
  std::vector<QAction*> historyItems;
  bool settingsRemoved = false; // by "/UNINSTALL"
  TClipboardViewer* clipboardViewer_ = nullptr;
  TPreviewPane* preview_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  int commandLineProblems_ = 0;
  std::string backupSuffix_;
  std::optional<TDesktopPlaces> desktop;
  TTaskMenu* tasks = nullptr;
  TTrayIcon* tray = nullptr;
  TMapCommands* maps = nullptr;
};

} // namespace tessik
