#include "arguments/program_version.h"
#include "arguments/window_arguments.h"
#include "platform/address_space.h"
#include "platform/clipboard.h"
#include "platform/descriptor_limit.h"
#include "run/exit_status.h"
#include "run/run_controller.h"
#include "shell/desktop_integration.h"
#include "ui/desktop_commands.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/qt_clipboard.h"
#include "ui/run_commands.h"
#include "ui/tool_icons.h"
#include "ui/window_command_line.h"

#include <QApplication>
#include <QFile>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
  // --help and --version answer without a display.
  const tessik::TWindowArguments start =
      tessik::readWindowArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (start.showHelp) {
    std::cout << tessik::windowHelpText();
    return 0;
  }
  if (start.showVersion) {
    std::cout << "tessik-gui " << tessik::programVersion() << "\n";
    return 0;
  }

  tessik::setMemoryPolicy();
  tessik::raiseDescriptorLimit();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessik"));
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("tessik"), tessik::applicationIcon()));
  // Through Qt, the window needs no clipboard tools; on X11 Qt hands what we put on the
  // clipboard to a running clipboard manager as the program ends.
  tessik::installSystemClipboard(std::make_unique<tessik::TQtClipboard>());

  tessik::TRunController controller;
  controller.onTerminate = [] { QApplication::quit(); };
  tessik::TQtDialogs dialogs;
  tessik::TMainWindow window(controller, dialogs);
  dialogs.setParent(&window);

  // The launcher follows the program, so moving it and starting it once mends the launcher.
  const tessik::TDesktopPlaces places = tessik::TDesktopPlaces::current(
      QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
  window.desktop().setPlaces(places);
  tessik::writeUninstallEntry(places);
  if (start.uninstall) {
    // Whatever the answer, the program ends here, and nothing is saved that would bring the
    // removed settings back.
    window.desktop().uninstallProgram();
    return 0;
  }

  window.show();
  // The arguments as given, in the file system's encoding (Qt has taken out its own options).
  std::vector<std::string> arguments;
  const QStringList qtArguments = QApplication::arguments();
  for (qsizetype i = 1; i < qtArguments.size(); ++i) {
    arguments.push_back(QFile::encodeName(qtArguments[i]).toStdString());
  }
  // With /Q no one may see the window: its errors go to standard error too. Those met while the
  // command line is read come before /Q is known, so they wait for it.
  auto heldErrors = std::make_shared<std::vector<std::string>>();
  controller.onErrorReported = [&controller, heldErrors](std::string_view text) {
    if (controller.quitWhenDone) {
      std::cerr << text << '\n';
    } else if (heldErrors->size() < 1000) {
      heldErrors->emplace_back(text);
    }
  };
  const tessik::TWindowArguments given = tessik::readWindowArguments(arguments);
  window.runs().setBackupSuffix(given.backupSuffix);
  window.afterCreate(given.commandLine);
  // The command line's own problems it has named already.
  if (controller.quitWhenDone && window.commandLine().problems() == 0) {
    for (const std::string& text : *heldErrors) {
      std::cerr << text << '\n';
    }
  } else {
    controller.onErrorReported = nullptr;
  }
  heldErrors->clear();
  const int status = QApplication::exec();
  if (!controller.quitWhenDone) {
    return status;
  }
  // A script that asked to quit after the runs learns how they went, as from tessik.
  const int outcome = tessik::exitStatus(window.commandLine().problems(), controller);
  return outcome != tessik::kExitSuccess ? outcome : status;
}
