#include "ui/window_command_line.h"

#include "arguments/command_line.h"
#include "arguments/list_options.h"
#include "arguments/window_arguments.h"
#include "model/list_object.h"
#include "run/command_line_runs.h"
#include "run/run_controller.h"
#include "ui/dialogs.h"
#include "ui/file_name_text.h"
#include "ui/list_arguments.h"
#include "ui/list_file_commands.h"
#include "ui/main_window.h"
#include "ui/run_commands.h"

#include <QStringList>
#include <QTimer>
#include <iostream>

namespace tessik {

void TWindowCommandLine::process(const std::vector<std::string>& arguments) {
  TRunController& controller = window.controller();
  TFilterListDocument& doc = window.document();
  controller.windowInteractive = false;
  // The command line changes entries the page may be showing (--in-place, /N, /BP...): it works
  // on the entries alone, as in tessik, and the page shows the outcome afterwards.
  commitShownEntry(doc);
  TEditorPage* page = doc.page();
  doc.setEditorPage(nullptr);
  TCommandLineRuns runs(controller, window.runs().runOptions(TRunEnds::List));
  TCommandLine commandLine(doc, runs);
  commandLine.listCommands = &window.listFiles().commands();
  TListOptions listOptions(doc, commandLine, window.settings(), std::cout);
  commandLine.onLongOption = [&](const std::string& option) {
    const std::string problem = windowOptionProblem(option);
    if (!problem.empty()) {
      commandLine.usageProblem(problem);
      return true;
    }
    return listOptions.take(option);
  };
  commandLine.processCommandLine(withFilterListsOpened(arguments));
  doc.setEditorPage(page);
  showSelectedEntry(doc);
  window.showDocument();
  if (commandLine.usageProblems() == 0) {
    listOptions.saveLists();
    runs.startRuns();
    // No run will end to end the program (a list only printed or saved).
    if (controller.quitWhenDone && controller.runCount == 0 && controller.onTerminate) {
      QTimer::singleShot(0, &window, [&controller] { controller.onTerminate(); });
    }
  } else if (controller.quitWhenDone && controller.runCount == 0) {
    // A script that asked to quit must not wait on a window: nothing was run, and it is told why.
    problems_ = commandLine.usageProblems();
    for (const std::string& problem : commandLine.usageProblemTexts()) {
      std::cerr << problem << "\n";
    }
    std::cerr << "Nothing was run or saved: the command line has "
              << (problems_ == 1 ? "an error" : "errors") << " (tessik-gui --help tells more)\n";
    if (controller.onTerminate) {
      QTimer::singleShot(0, &window, [&controller] { controller.onTerminate(); });
    }
  } else {
    QStringList lines;
    for (const std::string& problem : commandLine.usageProblemTexts()) {
      lines << fromFileName(problem);
    }
    lines << QStringLiteral("Nothing was run or saved.");
    controller.windowInteractive = true;
    window.dialogs().showError(lines.join(QLatin1Char('\n')));
  }
  controller.windowInteractive = true;
}

} // namespace tessik
