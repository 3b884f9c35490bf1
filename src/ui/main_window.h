#pragma once

#include "model/filter_list_document.h"
#include "model/registry_store.h"
#include "ui/action_collection.h"
#include "ui/button_rules.h"

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>
#include <vector>

class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace tessik {

class TCommentsTab;
class TDesktopCommands;
class TDialogs;
class TEntryEditing;
class TFilesTab;
class TListFileCommands;
class TMapCommands;
class TPrintCommands;
class TRunCommands;
class TRunController;
class TTabPart;
class TTaskMenu;
class TWindowCommandLine;
class TWindowPart;

/// The main window: a frame that hosts the window's parts. It holds the filter list document,
/// the tabs, the bottom panel and the status bar, places the menus and tool buttons the parts
/// offer, and hands the panel's buttons to the part of the tab in front. Each feature lives in
/// its part: entry editing, the files tab with its preview, the comments, runs and undo, the
/// filter list files and history, printing, the desktop's menus, maps, and tasks with the tray.
class TMainWindow : public QMainWindow {
  Q_OBJECT

public:
  TMainWindow(TRunController& controller, TDialogs& dialogs, QWidget* parent = nullptr);
  ~TMainWindow() override;

  /// The window's start, once it is shown: the enabled buttons, the map and task menus, the
  /// history menu, then the command line (which also sets up the first, empty filter list).
  void afterCreate(const std::vector<std::string>& arguments = {});

  // What the parts share.
  TFilterListDocument& document() { return doc; }
  /// Where the entries remember their values: the settings file.
  TSettingsStore& settings() { return settingsFile; }
  TDialogs& dialogs() { return dialogs_; }
  TRunController& controller() { return controller_; }
  QTabWidget& tabs() { return *tabs_; }
  TWindowTab currentTab() const;
  /// The File menu; the filter list history goes before the separator above "E&xit".
  QMenu& fileMenu() { return *fileMenu_; }

  void statusBarText(const QString& text);
  void statusBarStandardText();
  QString statusText() const;
  /// Enables the bottom panel's buttons and "&View" for what the list, the files and the
  /// comments now hold.
  void updateButtons();
  /// "Re&move" of the tab in front, also the Delete key of its list.
  void removeSelected();
  /// Shows everything the document holds (rows, file list, comments), as after a load; nothing
  /// shown this way counts as an edit.
  void showDocument();

  /// A menu item or tool button of any part by its object name; null when there is none.
  QAction* action(const QString& name) const;
  /// A push button of the window by its object name ("removeButton", "goButton"...).
  QPushButton* button(const QString& name) const;

  // The parts.
  TEntryEditing& editing() { return *editing_; }
  TFilesTab& files() { return *files_; }
  TCommentsTab& comments() { return *comments_; }
  TRunCommands& runs() { return *runs_; }
  TListFileCommands& listFiles() { return *listFiles_; }
  TPrintCommands& printing() { return *printing_; }
  TDesktopCommands& desktop() { return *desktop_; }
  TMapCommands& maps() { return *maps_; }
  TTaskMenu& tasks() { return *tasks_; }
  TWindowCommandLine& commandLine() { return *commandLine_; }

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  /// Files dropped from the file manager go to the files tab.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void buildPanel(QBoxLayout& panel);
  void placeMenusAndToolBar();
  /// Names for a screen reader what has no caption of its own: the menus by their titles, the
  /// menu bar, the status bar and the tool bar's overflow button.
  void nameForReaders();
  void tabChanged(int index);
  void showPreviousTab();
  void showNextTab();
  TTabPart& tabInFront() const;
  void loadWindowSettings();
  void saveWindowSettings() const;

  TRunController& controller_;
  TDialogs& dialogs_;
  TRegistryStore settingsFile;
  TFilterListDocument doc{settingsFile};
  // The frame's own actions ("E&xit").
  TActionCollection actions_{*this};

  QTabWidget* tabs_ = nullptr;
  QPushButton* removeButton = nullptr;
  QPushButton* removeAllButton = nullptr;
  QPushButton* backButton = nullptr;
  QPushButton* nextButton = nullptr;
  QLabel* statusLabel = nullptr;
  QMenu* fileMenu_ = nullptr;
  QToolBar* toolBar = nullptr;

  // Declared after the document, so that the parts go before it, the last made first.
  std::unique_ptr<TEntryEditing> editing_;
  std::unique_ptr<TFilesTab> files_;
  std::unique_ptr<TCommentsTab> comments_;
  std::unique_ptr<TRunCommands> runs_;
  std::unique_ptr<TListFileCommands> listFiles_;
  std::unique_ptr<TPrintCommands> printing_;
  std::unique_ptr<TDesktopCommands> desktop_;
  std::unique_ptr<TMapCommands> maps_;
  std::unique_ptr<TTaskMenu> tasks_;
  std::unique_ptr<TWindowCommandLine> commandLine_;
  /// Every part, in the order they were made; the tab parts by their tab.
  std::vector<TWindowPart*> parts;
  std::array<TTabPart*, 3> tabParts{};
};

} // namespace tessik
