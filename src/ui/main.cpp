#include "platform/clipboard.h"
#include "platform/desktop_clipboard.h"
#include "run/run_controller.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/tool_icons.h"

#include <QApplication>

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
  window.afterCreate();
  return QApplication::exec();
}
