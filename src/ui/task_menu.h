#pragma once

#include "ui/window_part.h"

#include <string>

class QAction;
class QMenu;

namespace tessik {

class TTrayIcon;

/// Tasks and the tray: the task menu (the window's run commands, then one item per filter list
/// file in the task folders) and the tray icon that shows it. A task item runs its file at once
/// on the window's files, without changing what the window shows. Where the desktop has no tray
/// the window puts the same menu on its menu bar.
class TTaskMenu : public TWindowPart {
  Q_OBJECT

public:
  explicit TTaskMenu(TMainWindow& window);
  ~TTaskMenu() override;

  QMenu& menu() { return *taskMenu; }
  TTrayIcon& trayIcon() { return *tray; }
  /// Whether the desktop showed a tray for the icon.
  bool hasTray() const;
  bool forceClipboard() const;
  /// The task items after the fixed ones.
  QList<QAction*> taskItems() const;
  /// The icon's tip names the window's list ("Tessik - name").
  void showListInTip();

  /// "&Refresh list": rebuilds the task items from the task folders.
  void refreshTaskItems();
  /// Runs the filter list file `path` in a list of its own, with the window's file list, prompts
  /// allowed and the status window closed when done; in clipboard mode while "&Force clipboard"
  /// is checked.
  void runTaskFile(const std::string& path);

private:
  QMenu* taskMenu;
  QAction* goItem;
  QAction* forceClipboardItem;
  TTrayIcon* tray = nullptr;
};

} // namespace tessik
