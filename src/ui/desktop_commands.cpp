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
  // The documents and programs: one handler, told apart by the tag.
  auto tagged = [&](QMenu* menu, const char* name, const char* caption, const char* hint, int tag,
                    const QKeySequence& key = {}) {
    QAction* item = actions_.add(QString::fromLatin1(name), QString::fromLatin1(caption),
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
  QAction* viewer = tagged(toolsMenu, "clipboardViewer", "&Clipboard viewer", "Show the clipboard",
                           kHelpClipboardViewer);
  QAction* editor =
      tagged(toolsMenu, "textEditor", "&NotePad", "Start the text editor", kHelpNotePad);
  QAction* wordProcessor =
      tagged(toolsMenu, "wordProcessor", "&WordPad", "Start the word processor", kHelpWordPad);
  tagged(toolsMenu, "characterMap", "C&haracter map", "Start the character map", kHelpCharacterMap);
  toolsMenu->addSeparator();
  plain(toolsMenu, "clearClipboard", "Clear cli&pboard", "Empty the clipboard",
        &TDesktopCommands::clearClipboard);
  plain(toolsMenu, "showLogFile", "&Show log file", "Open Tessik.log of the current folder",
        &TDesktopCommands::showLogFile);
  plain(toolsMenu, "createDesktopShortcut", "Create desktop &shortcut",
        "Put a Tessik launcher on the desktop", &TDesktopCommands::createDesktopShortcut);

  helpMenu = new QMenu(QStringLiteral("&Help"), &window);
  tagged(helpMenu, "userManual", "&User manual", "Open the user manual", kHelpUserManual,
         QKeySequence(Qt::Key_F1));
  tagged(helpMenu, "whatsNew", "&What's new", "What is new in this version", kHelpWhatsNew);
  tagged(helpMenu, "licence", "&Licence agreement", "The licence agreement", kHelpLicence);
  tagged(helpMenu, "otherProducts", "&Other products", "Other products", kHelpOtherProducts);
  tagged(helpMenu, "corporateModifications", "&Corporate modifications",
         "Modifications for corporate use", kHelpCorporate);
  helpMenu->addSeparator();
  tagged(helpMenu, "homePage", "&Tessik home page", "Open the Tessik home page", kHelpHomePage);
  tagged(helpMenu, "makerWebSite", "&Fenwold on the Web", "Open the Fenwold web site",
         kHelpMakerPage);
  tagged(helpMenu, "sendEmail", "&Send email to Tessik support", "Write to Tessik support",
         kHelpSendMail);
  helpMenu->addSeparator();
  plain(helpMenu, "about", "&About Tessik...", "About Tessik", &TDesktopCommands::showAbout);

  actions_.addToolButton(QStringLiteral("clipboardViewerTool"), QStringLiteral("Show clipboard"),
                         *viewer);
  actions_.addToolButton(QStringLiteral("textEditorTool"), QStringLiteral("NotePad"), *editor);
  actions_.addToolButton(QStringLiteral("wordProcessorTool"), QStringLiteral("WordPad"),
                         *wordProcessor);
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
  launchHelpItem(tag, where.programPath, where.xdg,
                 [this](const std::string& text) { window.statusBarText(fromFileName(text)); });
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
  const int code = tessik::showLogFile("Tessik.log", places().xdg);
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
