#include "platform/clipboard.h"
#include "platform/desktop_clipboard.h"
#include "run/run_controller.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/tool_icons.h"

#include <QApplication>
#include <QFile>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessik"));
  QApplication::setWindowIcon(tessik::applicationIcon());
  tessik::installSystemClipboard(std::make_unique<tessik::TDesktopClipboard>());

  tessik::TRunController controller;
  controller.onTerminate = [] { QApplication::quit(); };
  tessik::TQtDialogs dialogs;
  tessik::TMainWindow window(controller, dialogs);
  dialogs.setParent(&window);
  window.show();
  // The arguments as given, in the file system's encoding (Qt has taken out its own options).
  std::vector<std::string> arguments;
  const QStringList given = QApplication::arguments();
  for (qsizetype i = 1; i < given.size(); ++i) {
    arguments.push_back(QFile::encodeName(given[i]).toStdString());
  }
  window.afterCreate(arguments);
  const int status = QApplication::exec();
  if (!controller.quitWhenDone) {
    return status;
  }
  // A script that asked to quit after the runs learns how they went, as from tessik.
  if (window.commandLineProblems() > 0) {
    return 2;
  }
  const bool failed = controller.errorsReported > 0 || controller.runsWithErrors > 0 ||
                      controller.runsInterrupted > 0;
  return failed ? 1 : status;
}
