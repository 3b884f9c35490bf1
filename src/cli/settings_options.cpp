#include "cli/settings_options.h"

#include "arguments/command_line.h"
#include "model/io_entries.h"
#include "model/registry.h"
#include "model/registry_store.h"
#include "platform/code_page.h"
#include "run/undo_limits.h"

#include <array>

namespace tessik {

namespace {

// Flag takes words for on and off, Number 0 to 2, Count a whole number from 0, Text anything, and
// TextMode a mode name or its number.
enum class Kind { Flag, Number, Text, TextMode, Count };

// The name is both what the user types and the name the value is stored under, so renaming one
// would lose the values already stored.
struct Setting {
  std::string_view name;
  Kind kind;
  std::string_view meaning;
};

constexpr std::array kSettings = {
    Setting{"inputFromFile", Kind::Flag, "read the files of the file list (0: the clipboard)"},
    Setting{"promptEachFile", Kind::Flag, "ask before each file (window runs only)"},
    Setting{"recursion", Kind::Flag, "include subfolders of wildcard entries"},
    Setting{"skipBinary", Kind::Number, "binary files: 0 process, 1 skip, 2 ask first"},
    Setting{"textMode", Kind::TextMode,
            "text of new lists: windows (Windows-1252, CR LF), unix (UTF-8, LF), detect"},
    Setting{"outputToFile", Kind::Flag, "write files (0: the clipboard)"},
    Setting{"testMode", Kind::Flag, "write each result beside its file with .tSk added"},
    Setting{"retainDate", Kind::Flag, "keep the original file's date and time"},
    Setting{"changeExtension", Kind::Flag, "give the output the extension newExtension"},
    Setting{"newExtension", Kind::Text, "the new extension"},
    Setting{"changeBaseDir", Kind::Flag, "write the output into the folder newBaseDir"},
    Setting{"newBaseDir", Kind::Text, "the output folder"},
    Setting{"undoRuns", Kind::Count, "runs kept for --undo (0: none)"},
    Setting{"undoMegabytes", Kind::Count, "megabytes of originals kept for --undo"},
    Setting{"sortMegabytes", Kind::Count,
            "megabytes a sort holds in memory before it uses temporary files (0: a quarter of "
            "the memory)"},
};

const Setting* findSetting(std::string_view name) {
  for (const Setting& setting : kSettings)
    if (ansiCodePage().lowerCase(setting.name) == ansiCodePage().lowerCase(name))
      return &setting;
  return nullptr;
}

std::string flagText(bool value) {
  return value ? "1" : "0";
}

std::string valueOf(const Setting& setting, const TInputObject& input,
                    const TOutputObject& output) {
  const std::string_view name = setting.name;
  if (name == "inputFromFile")
    return flagText(input.inputFromFile);
  if (name == "promptEachFile")
    return flagText(input.promptEachFile);
  if (name == "recursion")
    return flagText(input.recursion);
  if (name == "skipBinary")
    return std::to_string(input.skipBinary);
  if (name == "textMode")
    return std::string(textModeName(input.mode()));
  if (name == "outputToFile")
    return flagText(output.outputToFile);
  if (name == "testMode")
    return flagText(output.testMode);
  if (name == "retainDate")
    return flagText(output.retainDate);
  if (name == "changeExtension")
    return flagText(output.changeExtension);
  if (name == "newExtension")
    return output.newExtension;
  if (name == "changeBaseDir")
    return flagText(output.changeBaseDir);
  if (name == "undoRuns")
    return std::to_string(rememberedUndoLimits().runs);
  if (name == "undoMegabytes")
    return std::to_string(rememberedUndoLimits().bytes >> 20);
  if (name == "sortMegabytes") {
    TRegistryKey key;
    return std::to_string(readRegInteger(key, "sortMegabytes", 0));
  }
  return output.newBaseDir;
}

} // namespace

std::vector<std::string_view> settingNames() {
  std::vector<std::string_view> names;
  for (const Setting& setting : kSettings)
    names.push_back(setting.name);
  return names;
}

std::string settingsListing() {
  std::string fileName;
  {
    // The inner block closes this key before the store below is opened.
    TRegistryKey key;
    fileName = key.fileName();
    if (!key.problem().empty())
      fileName += " (" + key.problem() + ": not read, not written)";
  }
  // New entries start from the remembered values, defaults included.
  TRegistryStore settings;
  const TInputObject input(settings);
  const TOutputObject output(settings);
  std::string text = "Settings file: " + fileName + "\n";
  for (const Setting& setting : kSettings) {
    std::string line = std::string(setting.name) + "=" + valueOf(setting, input, output);
    // Explanations start at column 28, or two spaces after a longer value such as a deep folder
    // path.
    line.resize(std::max<std::size_t>(line.size() + 2, 28), ' ');
    text += line + std::string(setting.meaning) + "\n";
  }
  return text;
}

std::string applySetting(std::string_view assignment) {
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos)
    return "--set needs NAME=VALUE, for example --set testMode=0";
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  const Setting* setting = findSetting(name);
  if (!setting)
    return "Unknown setting \"" + std::string(name) + "\" (tessik --settings lists them)";

  TRegistryKey key;
  if (!key.isOpen())
    return "Cannot open the settings file " + key.fileName() +
           (key.problem().empty() ? std::string() : ": " + key.problem());
  switch (setting->kind) {
  case Kind::Flag: {
    const std::string word = ansiCodePage().lowerCase(value);
    if (word == "1" || word == "true" || word == "yes" || word == "on")
      writeRegBool(key, setting->name, true);
    else if (word == "0" || word == "false" || word == "no" || word == "off")
      writeRegBool(key, setting->name, false);
    else
      return std::string(setting->name) + " takes 0 or 1, not \"" + std::string(value) + "\"";
    break;
  }
  case Kind::Number: {
    const std::optional<std::int32_t> number = readInteger(value);
    if (!number || *number < 0 || *number > 2)
      return std::string(setting->name) + " takes 0, 1 or 2, not \"" + std::string(value) + "\"";
    writeRegInteger(key, setting->name, *number);
    break;
  }
  case Kind::Text:
    writeRegString(key, setting->name, value);
    break;
  case Kind::Count: {
    const std::optional<std::int32_t> number = readInteger(value);
    if (!number || *number < 0)
      return std::string(setting->name) + " takes a whole number from 0, not \"" +
             std::string(value) + "\"";
    writeRegInteger(key, setting->name, *number);
    break;
  }
  case Kind::TextMode: {
    TTextMode mode = TTextMode::Windows;
    const std::optional<std::int32_t> number = readInteger(value);
    if (number && *number >= 0 && *number <= 2)
      mode = static_cast<TTextMode>(*number);
    else if (!textModeFromName(value, mode))
      return std::string(setting->name) + " takes windows, unix or detect, not \"" +
             std::string(value) + "\"";
    writeRegInteger(key, setting->name, static_cast<std::int32_t>(mode));
    break;
  }
  }
  return {};
}

} // namespace tessik
