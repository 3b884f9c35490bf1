#include "arguments/window_arguments.h"

#include "arguments/command_line.h"
#include "arguments/help_text.h"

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
  return helpText(windowHelp());
}

} // namespace tessik
