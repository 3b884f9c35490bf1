#pragma once

#include <QObject>
#include <string>

class QAction;
class QMenu;

namespace tessik {

class TMainWindow;
class TRunController;

/// The task menu: the window's run commands, then one item per filter list file in the task
/// folders. A task item runs its file at once on the window's files, without changing what the
/// window shows. The tray icon shows this menu, and so does the menu bar where there is no tray.
class TTaskMenu : public QObject {
  Q_OBJECT

public:
  TTaskMenu(TMainWindow& window, TRunController& controller);
  ~TTaskMenu() override;

  QMenu& menu() { return *taskMenu; }
  bool forceClipboard() const;
  /// The task items after the fixed ones.
  QList<QAction*> taskItems() const;

  /// Rebuilds the task items from the task folders.
  void refreshTaskBarList();
  /// Runs the filter list file `path` in a list of its own, with the window's file list, prompts
  /// allowed and the status window closed when done; in clipboard mode while "&Force clipboard"
  /// is checked.
  void TaskMenuClick(const std::string& path);

private:
  TMainWindow& window;
  TRunController& controller;
  QMenu* taskMenu;
  QAction* goItem;
  QAction* forceClipboardItem;
};

} // namespace tessik
