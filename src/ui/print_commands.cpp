#include "ui/print_commands.h"

#include "arguments/command_line.h"
#include "model/list_object.h"
#include "ui/ansi_text.h"
#include "ui/dialogs.h"
#include "ui/file_name_text.h"
#include "ui/main_window.h"
#include "ui/summary_printer.h"

#include <QAction>
#include <QPrinter>
#include <QStringList>

namespace tessik {

TPrintCommands::TPrintCommands(TMainWindow& window) : TWindowPart(window) {
  QAction* print = actions_.add(QStringLiteral("printList"), QStringLiteral("&Print..."),
                                QStringLiteral("Print|Print the filter list"), QKeySequence::Print);
  connect(print, &QAction::triggered, this, &TPrintCommands::printFilterList);
  QAction* setup = actions_.add(QStringLiteral("printerSetup"), QStringLiteral("Printer &setup..."),
                                QStringLiteral("Choose and set up the printer"));
  connect(setup, &QAction::triggered, this, &TPrintCommands::setUpPrinter);
  actions_.addToolButton(QStringLiteral("printListTool"), QStringLiteral("Print"), *print);
}

TPrintCommands::~TPrintCommands() = default;

QString TPrintCommands::printedSummary() {
  TFilterListDocument& doc = window.document();
  commitShownEntry(doc);
  // Titles are in the code page; the title line and the files are file names.
  const std::string summary = filterListSummary(doc);
  const QStringList lines = fromFileName(summary).split(QLatin1Char('\n'));
  const QStringList ansiLines = fromAnsi(summary).split(QLatin1Char('\n'));
  QStringList shown;
  bool inFiles = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const bool fileName = i == 2 || (inFiles && !lines[i].isEmpty());
    shown << (fileName ? lines[i] : ansiLines.value(i));
    if (i > 0 && lines[i - 1] == QLatin1String("Files List")) {
      inFiles = true;
    } else if (inFiles && lines[i].isEmpty()) {
      inFiles = false;
    }
  }
  return shown.join(QLatin1Char('\n'));
}

QPrinter& TPrintCommands::printer() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  }
  return *printer_;
}

bool TPrintCommands::printSummary(QPrinter& target) {
  return printText(target, printedSummary());
}

void TPrintCommands::printFilterList() {
  if (!window.dialogs().choosePrinter(printer())) {
    return;
  }
  if (!printSummary(printer())) {
    window.dialogs().showError(QStringLiteral("Cannot print: the printer could not be opened"));
  }
}

void TPrintCommands::setUpPrinter() {
  window.dialogs().pageSetup(printer());
}

} // namespace tessik
