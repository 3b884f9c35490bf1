#pragma once

#include "shell/desktop_integration.h"
#include "shell/help_menu.h"
#include "ui/window_part.h"

#include <optional>
#include <vector>

class QMenu;

namespace tessik {

class TClipboardViewer;

/// The desktop's side of the window: the "&Tools" menu (the desktop's text editor, word
/// processor and character map, Tessik's clipboard viewer, clearing the clipboard, the log file,
/// the launcher on the desktop) with their tool buttons, the "&Help" menu (the manual, change log
/// and licence, the about box, and those of the other documents and web pages that this system
/// has), and "/UNINSTALL".
class TDesktopCommands : public TWindowPart {
  Q_OBJECT

public:
  explicit TDesktopCommands(TMainWindow& window);

  /// "&Tools" and "&Help", in menu bar order.
  std::vector<QMenu*> menus() const { return {toolsMenu, helpMenu}; }

  /// Where the desktop files are and which program they start; the environment's places for
  /// this program when none were set.
  void setPlaces(TDesktopPlaces places) {
    desktop = std::move(places);
    showAvailableHelpItems();
  }
  const TDesktopPlaces& places();

  /// The items that open documents and programs, by their help tag.
  void openHelpItem(int tag);
  /// "&Clipboard viewer": the program's own viewer, shown, raised and read again.
  TClipboardViewer& showClipboardViewer();
  void clearClipboard();
  void showLogFile();
  void createDesktopShortcut();
  void showAbout();
  /// "/UNINSTALL": asks, and on Yes removes the launcher, the file type and its association and
  /// the settings, then says so. True when it removed them; the program ends either way.
  bool uninstallProgram();
  /// The settings were removed: saving them on the way out would bring them back.
  bool settingsRemoved() const { return settingsRemoved_; }

private:
  /// Shows a text on the window's status bar, also when called after the window has gone.
  TShowStatus statusShower();
  /// Hides the Help items that would open nothing here.
  void showAvailableHelpItems();

  QMenu* toolsMenu = nullptr;
  QMenu* helpMenu = nullptr;
  TClipboardViewer* clipboardViewer = nullptr;
  std::optional<TDesktopPlaces> desktop;
  bool settingsRemoved_ = false;
};

} // namespace tessik
