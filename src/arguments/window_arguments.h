#pragma once

// The program's own forms of opening and running a filter list file, as desktop entries pass
// them: the file as an argument of its own.

#include <string>
#include <vector>

namespace tessik {

/// `arguments` with "--open FILE" (or "--open=FILE") as /F=FILE, the list shown, and "--run FILE"
/// (or "--run=FILE") as /F=FILE /G /Q, the list run over its files and the program ended. A desktop
/// entry's field code cannot stand inside a quoted argument ("/F=%f"), so its Exec line gives the
/// file on its own (--open %f). A last --open or --run without FILE (a launcher started without a
/// file) stands for nothing. After "--" nothing is changed.
std::vector<std::string> expandOpenAndRun(const std::vector<std::string>& arguments);

/// What the window program takes from its arguments before the command line gets them.
struct TWindowArguments {
  std::vector<std::string> commandLine; ///< for TCommandLine::processCommandLine
  /// --backup=SUFFIX: each original the window's runs replace in place stays as its name +
  /// SUFFIX. A suffix that cannot be one stays on the command line, which names the problem.
  std::string backupSuffix;
  bool uninstall = false;   ///< "/UNINSTALL" (any case) came first
  bool showHelp = false;    ///< --help
  bool showVersion = false; ///< --version
};

/// True when the first argument, in any case, is "/UNINSTALL".
bool isUninstallRequest(const std::vector<std::string>& arguments);

/// Reads the window program's arguments (without the program's name).
TWindowArguments readWindowArguments(const std::vector<std::string>& arguments);

/// Why the window cannot take `option`: an option of tessik that works on the terminal or the
/// settings rather than on the list (--stdio, --quiet, --settings, --set), or a --backup= whose
/// suffix cannot be one; "" for any other.
std::string windowOptionProblem(const std::string& option);

/// The window program's --help.
std::string windowHelpText();

} // namespace tessik
