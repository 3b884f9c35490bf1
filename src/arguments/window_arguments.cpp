#include "arguments/window_arguments.h"

#include "arguments/command_line.h"

namespace tessik {

namespace {

constexpr std::string_view kOpen = "--open";
constexpr std::string_view kRun = "--run";

} // namespace

bool isUninstallRequest(const std::vector<std::string>& arguments) {
  if (arguments.empty())
    return false;
  std::string first = arguments.front();
  for (char& c : first)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return first == "/UNINSTALL";
}

std::vector<std::string> expandOpenAndRun(const std::vector<std::string>& arguments) {
  std::vector<std::string> out;
  out.reserve(arguments.size() + 2);
  bool switchesEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (switchesEnded) {
      out.push_back(argument);
      continue;
    }
    switchesEnded = argument == "--";
    const bool open = argument == kOpen || argument.starts_with("--open=");
    const bool run = argument == kRun || argument.starts_with("--run=");
    if (!open && !run) {
      out.push_back(argument);
      continue;
    }
    std::string file;
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos)
      file = argument.substr(equals + 1);
    else if (i + 1 < arguments.size())
      file = arguments[++i];
    if (file.empty())
      continue;
    out.push_back("/F=" + file);
    if (run) {
      out.push_back("/G");
      out.push_back("/Q");
    }
  }
  return out;
}

TWindowArguments readWindowArguments(const std::vector<std::string>& arguments) {
  TWindowArguments result;
  std::vector<std::string> rest = arguments;
  if (isUninstallRequest(rest)) {
    result.uninstall = true;
    rest.erase(rest.begin());
  }
  for (auto argument = rest.begin(); argument != rest.end() && *argument != "--";) {
    result.showHelp = result.showHelp || *argument == "--help";
    result.showVersion = result.showVersion || *argument == "--version";
    // Holds for every run of the window, wherever it stands.
    if (argument->starts_with("--backup=") && backupSuffixProblem(argument->substr(9)).empty()) {
      result.backupSuffix = argument->substr(9);
      argument = rest.erase(argument);
    } else {
      ++argument;
    }
  }
  result.commandLine = expandOpenAndRun(rest);
  return result;
}

std::string windowOptionProblem(const std::string& option) {
  const std::string name = option.substr(0, option.find('='));
  if (name == "--stdio")
    return "--stdio cannot be used in the window, which has no standard input to convert: use "
           "tessik --stdio";
  if (name == "--quiet")
    return "--quiet cannot be used in the window, which shows its progress in status windows: use "
           "tessik --quiet";
  if (name == "--settings" || name == "--set")
    return option + " cannot be used in the window: use tessik " + option;
  if (name == "--backup")
    return backupSuffixProblem(option.size() > 9 ? option.substr(9) : std::string());
  return "";
}

std::string windowHelpText() {
  return R"(Usage: tessik-gui [--open FILE | --run FILE] [SWITCH | FILE]...
Opens the Tessik window. The switches and files are those of the command-line program (see
tessik --help): they build the filter list and the files to process, and /G starts a run.

  --open FILE   show the filter list file FILE (the same as /F=FILE); what opening a .fll file
                from the file manager does
  --run FILE    run the filter list file FILE over its stored files and close the window when
                the run is over (the same as /F=FILE /G /Q); the file manager's "Run with Tessik"
  /UNINSTALL    (as the first argument) after asking, remove the program's launcher, the .fll
                file type and its association, and the settings; then end
  --help, --version

The options of tessik that build, print or save the list (--add=, --charset=, --text=,
--print, --save=) and those of a run (--in-place, --follow-links, --exclude=, --editorconfig)
work here as there; --backup=SUFFIX keeps each original that any run of the window replaces in
place as NAME+SUFFIX. --stdio, --quiet, --settings and --set belong to tessik only.

The file comes as an argument of its own because a desktop entry cannot put the file inside a
quoted argument such as "/F=%f"; paths with blanks need no further quoting.
)";
}

} // namespace tessik
