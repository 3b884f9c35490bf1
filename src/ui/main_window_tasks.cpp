// The window's task menu, tray icon and map commands.
#include "platform/clipboard.h"
#include "platform/desktop_clipboard.h"
#include "ui/main_window.h"
#include "ui/map_commands.h"
#include "ui/task_menu.h"
#include "ui/tray_icon.h"

#include <QFile>
#include <QMenuBar>

namespace tessik {

void TMainWindow::buildTaskAndMapCommands() {
  tasks = new TTaskMenu(*this, controller);
  tray = new TTrayIcon(tasks->menu(), *this, [] {
    try {
      systemClipboard().putText({});
    } catch (const TClipboardError&) {
      // The icon's double click shows nothing, as it always has.
    }
  });
  if (!tray->available()) {
    // No tray on this desktop: the task menu stands on the menu bar instead.
    menuBar()->insertMenu(menus["&Tools"]->menuAction(), &tasks->menu());
  }
  maps = new TMapCommands(*this, dialogs, *Notebook, *menus["&Maps"]);
}

void TMainWindow::titleChanged(const std::string& title) {
  // The title holds a file name, which is in the file system's encoding.
  setWindowTitle(QFile::decodeName(QByteArray::fromStdString(title)));
  QString tip = trayTip(doc);
  if (!tip.isEmpty()) {
    tray->setTrayTip(tip);
  }
}

void TMainWindow::refreshMenusFromFolders() {
  maps->refreshMapList();
  tasks->refreshTaskBarList();
}

void TMainWindow::Refreshlist1Click() {
  maps->refreshMapList();
}

void TMainWindow::Createbasedonfilters1Click() {
  maps->Createbasedonfilters1Click();
}

} // namespace tessik
