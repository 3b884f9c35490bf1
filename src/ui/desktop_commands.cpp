#include "ui/desktop_commands.h"

#include "platform/clipboard.h"
#include "platform/desktop_clipboard.h"
#include "platform/file_system.h"
#include "shell/help_menu.h"
#include "shell/shell_open.h"
#include "shell/uninstall.h"
#include "ui/clipboard_viewer.h"
#include "ui/dialogs.h"
#include "ui/file_name_text.h"
#include "ui/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace tessik {

namespace {

/// The uninstall procedure's two boxes as the window's dialogs.
class TWindowUninstallDialogs : public TUninstallDialogs {
public:
  explicit TWindowUninstallDialogs(TDialogs& dialogs) : dialogs(dialogs) {}
  TUninstallAnswer askUninstall(const std::string& question) override {
    switch (dialogs.ask(fromFileName(question), TQuestionIcon::Warning)) {
    case TAnswer::Yes:
      return TUninstallAnswer::yes;
    case TAnswer::No:
      return TUninstallAnswer::no;
    default:
      return TUninstallAnswer::cancel;
    }
  }
  void showFinished(const std::string& message) override {
    dialogs.showMessage(fromFileName(message));
  }

private:
  TDialogs& dialogs;
};

} // namespace

TDesktopCommands::TDesktopCommands(TMainWindow& window) : TWindowPart(window) {
  // The documents and programs: one handler, told apart by the tag; the captions are the items'.
  auto tagged = [&](QMenu* menu, const char* name, const char* hint, int tag,
                    const QKeySequence& key = {}) {
    const THelpItem* known = findHelpItem(tag);
    QAction* item = actions_.add(
        QString::fromLatin1(name),
        QString::fromLatin1(known->caption.data(), static_cast<qsizetype>(known->caption.size())),
        QString::fromLatin1(hint), key);
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this, tag] { openHelpItem(tag); });
    menu->addAction(item);
    return item;
  };
  auto plain = [&](QMenu* menu, const char* name, const char* caption, const char* hint,
                   void (TDesktopCommands::*handler)()) {
    QAction* item = actions_.add(QString::fromLatin1(name), QString::fromLatin1(caption),
                                 QString::fromLatin1(hint));
    connect(item, &QAction::triggered, this, handler);
    menu->addAction(item);
  };

  toolsMenu = new QMenu(QStringLiteral("&Tools"), &window);
  QAction* viewer =
      tagged(toolsMenu, "clipboardViewer", "Show the clipboard", kHelpClipboardViewer);
  QAction* editor = tagged(toolsMenu, "textEditor", "Start the text editor", kHelpNotePad);
  QAction* wordProcessor =
      tagged(toolsMenu, "wordProcessor", "Start the word processor", kHelpWordPad);
  tagged(toolsMenu, "characterMap", "Start the character map", kHelpCharacterMap);
  toolsMenu->addSeparator();
  plain(toolsMenu, "clearClipboard", "Clear cli&pboard", "Empty the clipboard",
        &TDesktopCommands::clearClipboard);
  plain(toolsMenu, "showLogFile", "&Show log file", "Open Tessik.log of the current folder",
        &TDesktopCommands::showLogFile);
  plain(toolsMenu, "createDesktopShortcut", "&Add to applications menu / desktop",
        "Put a Tessik launcher on the desktop and open filter list files with Tessik",
        &TDesktopCommands::createDesktopShortcut);

  helpMenu = new QMenu(QStringLiteral("&Help"), &window);
  tagged(helpMenu, "userManual", "Open the user manual", kHelpUserManual, QKeySequence(Qt::Key_F1));
  tagged(helpMenu, "whatsNew", "What is new in this version", kHelpWhatsNew);
  tagged(helpMenu, "licence", "The licence agreement", kHelpLicence);
  tagged(helpMenu, "otherProducts", "Other products", kHelpOtherProducts);
  tagged(helpMenu, "corporateModifications", "Modifications for corporate use", kHelpCorporate);
  helpMenu->addSeparator();
  tagged(helpMenu, "homePage", "Open the Tessik home page", kHelpHomePage);
  tagged(helpMenu, "makerWebSite", "Open the Fenwold web site", kHelpMakerPage);
  tagged(helpMenu, "sendEmail", "Write to Tessik support", kHelpSendMail);
  helpMenu->addSeparator();
  plain(helpMenu, "about", "&About Tessik...", "About Tessik", &TDesktopCommands::showAbout);
  showAvailableHelpItems();
  // Documents may come or go while the window is open.
  connect(helpMenu, &QMenu::aboutToShow, this, &TDesktopCommands::showAvailableHelpItems);

  actions_.addToolButton(QStringLiteral("clipboardViewerTool"), QStringLiteral("Show clipboard"),
                         *viewer);
  actions_.addToolButton(QStringLiteral("textEditorTool"), QStringLiteral("Text editor"), *editor);
  actions_.addToolButton(QStringLiteral("wordProcessorTool"), QStringLiteral("Word processor"),
                         *wordProcessor);
}

void TDesktopCommands::showAvailableHelpItems() {
  const std::string program =
      desktop ? desktop->programPath : toFileName(QCoreApplication::applicationFilePath());
  for (QAction* item : helpMenu->actions()) {
    if (!item->isSeparator() && item->data().isValid()) {
      item->setVisible(helpItemAvailable(item->data().toInt(), program));
    }
  }
}

const TDesktopPlaces& TDesktopCommands::places() {
  if (!desktop) {
    desktop = TDesktopPlaces::current(toFileName(QCoreApplication::applicationFilePath()));
  }
  return *desktop;
}

void TDesktopCommands::openHelpItem(int tag) {
  if (tag == kHelpClipboardViewer) {
    showClipboardViewer();
    return;
  }
  const TDesktopPlaces& where = places();
  launchHelpItem(tag, where.programPath, where.xdg, statusShower());
}

TShowStatus TDesktopCommands::statusShower() {
  // A started program's early end is told later, when the window may be gone.
  return [part = QPointer<TDesktopCommands>(this)](const std::string& text) {
    if (part) {
      part->window.statusBarText(fromFileName(text));
    }
  };
}

TClipboardViewer& TDesktopCommands::showClipboardViewer() {
  if (!clipboardViewer) {
    clipboardViewer = new TClipboardViewer(&window);
  }
  clipboardViewer->show();
  clipboardViewer->raise();
  clipboardViewer->activateWindow();
  clipboardViewer->refresh();
  return *clipboardViewer;
}

void TDesktopCommands::clearClipboard() {
  try {
    systemClipboard().putText({});
    window.statusBarText(QStringLiteral("Clipboard has been cleared"));
  } catch (const TClipboardError& error) {
    window.statusBarText(QString::fromLocal8Bit(error.what()));
  }
}

void TDesktopCommands::showLogFile() {
  // The log of the current folder, as the runs of the command line write it.
  const int code = tessik::showLogFile("Tessik.log", places().xdg, statusShower());
  if (code <= 32) {
    window.statusBarText(QStringLiteral("Error: Tessik.log - ") +
                         QString::fromStdString(shellErrorText(code)));
  }
}

void TDesktopCommands::createDesktopShortcut() {
  window.statusBarText(fromFileName(createShortcutAndAssociation(places())));
}

void TDesktopCommands::showAbout() {
  window.dialogs().showAbout();
}

bool TDesktopCommands::uninstallProgram() {
  const TDesktopPlaces& where = places();
  TWindowUninstallDialogs boxes(window.dialogs());
  settingsRemoved_ = tessik::uninstallProgram(
      "Tessik", folderOf(where.programPath), [&where] { removeRegistryEntries(where); }, boxes);
  return settingsRemoved_;
}

} // namespace tessik
