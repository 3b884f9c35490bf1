#include "arguments/list_options.h"

#include "arguments/command_line.h"
#include "filters/charset_conversion.h"
#include "model/buffer_byte_entries.h"
#include "model/charset_entry.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/entry_options.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/recipe_file.h"

#include <exception>

namespace tessik {

bool TListOptions::take(const std::string& option) {
  if (option == "--print") {
    // Printed only once the whole command line is known to be usable.
    uses.push_back({Use::Print, {}, filterListSummary(list)});
  } else if (option.starts_with("--print=")) {
    if (option == "--print=recipe") {
      uses.push_back({Use::Print, {}, recipeText(list)});
    } else {
      commandLine.usageProblem("--print=" + option.substr(8) +
                               ": --print shows the list's summary, --print=recipe the list as a "
                               "recipe");
    }
  } else if (option.starts_with("--save=")) {
    uses.push_back({Use::Save, option.substr(7), storedListBytes(option.substr(7), list)});
    list.setFilterListChanged(false);
  } else if (isPatternOption(option)) {
    if (std::unique_ptr<TListObject> entry = patterns.entryFor(option))
      list.addFilter(std::move(entry));
  } else if (option.starts_with("--text=")) {
    TTextMode mode = TTextMode::Windows;
    if (textModeFromName(option.substr(7), mode)) {
      list.setTextMode(mode);
      list.setFilterListChanged(true);
    } else {
      commandLine.usageProblem("--text takes windows, unix or detect (see tessik --help), not \"" +
                               option.substr(7) + "\"");
    }
  } else if (option.starts_with("--charset=")) {
    std::string problem;
    std::unique_ptr<TCharsetObject> entry = charsetEntry(option.substr(10), problem, settings);
    if (entry) {
      list.addFilter(std::move(entry));
    } else {
      commandLine.usageProblem(problem);
    }
  } else if (option.starts_with("--add=")) {
    addEntry(option);
  } else if (option.starts_with("--comment=")) {
    std::string line;
    TOptionProblem problem;
    if (readOptionValue(option.substr(10), line, problem)) {
      list.comments += line + "\r\n";
      list.setFilterListChanged(true);
    } else {
      commandLine.usageProblem(option + ": " + problem.text);
    }
  } else {
    return false;
  }
  return true;
}

bool isListOption(std::string_view option) {
  for (std::string_view recipe : recipeOptionNames())
    if (option.starts_with("--" + std::string(recipe) + "="))
      return true;
  for (std::string_view prefix : {"--print=", "--save=", "--charset=", "--exclude="})
    if (option.starts_with(prefix))
      return true;
  return option == "--print" || option == "--in-place" || option == "--follow-links" ||
         option == "--editorconfig";
}

void TListOptions::addEntry(const std::string& option) {
  TOptionProblem problem;
  std::unique_ptr<TListObject> entry =
      entryFromOptions(std::string_view(option).substr(6), problem);
  if (!entry) {
    commandLine.usageProblem(option + ": " + problem.text);
    return;
  }
  // A list holds one input and one output entry, which their own options set.
  if (&entry->kind() == &TInputObject::entryKind || &entry->kind() == &TOutputObject::entryKind) {
    const std::string_view kind = entry->kind().name;
    commandLine.usageProblem(option + ": the list has its " + std::string(kind) + " entry; --" +
                             std::string(kind) + "=FIELDS sets its fields");
    return;
  }
  std::string refused = entry->rangeProblem();
  if (refused.empty())
    refused = entry->problem(list.textMode());
  if (refused.empty()) {
    if (const auto* charset = dynamic_cast<const TCharsetObject*>(entry.get()))
      if (charsetIsKnown(charset->fromCharset, true, refused))
        charsetIsKnown(charset->toCharset, false, refused);
  }
  if (!refused.empty()) {
    commandLine.usageProblem(option + ": " + refused);
    return;
  }
  list.addFilter(std::move(entry));
}

void TListOptions::saveLists() const {
  for (const ListUse& use : uses) {
    if (use.kind == Use::Print) {
      printed << use.bytes << std::flush;
      continue;
    }
    try {
      saveFilterListBytes(use.path, use.bytes);
    } catch (const std::exception& error) {
      commandLine.reportError(error.what());
    }
  }
}

// "FROM:TO" or "FROM:TO:WHAT" (WHAT: "?", "fffd" or "report"); null with the problem otherwise.
std::unique_ptr<TCharsetObject> charsetEntry(const std::string& value, std::string& problem,
                                             TSettingsStore& settings) {
  const std::size_t colon = value.find(':');
  const std::size_t second = colon == std::string::npos ? colon : value.find(':', colon + 1);
  if (colon == std::string::npos || colon == 0 || colon + 1 == value.size() ||
      second == colon + 1) {
    problem = "--charset takes FROM:TO, for example --charset=UTF-16:UTF-8, not \"" + value + "\"";
    return nullptr;
  }
  auto entry = std::make_unique<TCharsetObject>(settings);
  entry->fromCharset = value.substr(0, colon);
  entry->toCharset =
      value.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
  // Only a substitute asked for by name replaces what cannot be converted; otherwise a file that
  // would lose anything is left as it is.
  entry->onError = static_cast<std::int32_t>(TUnconvertible::LeaveInput);
  if (second != std::string::npos) {
    const std::string what = value.substr(second + 1);
    if (what == "?")
      entry->onError = 0;
    else if (what == "fffd" || what == "FFFD")
      entry->onError = 1;
    else if (what == "report")
      entry->onError = 2;
    else {
      problem = "--charset takes ?, fffd or report after FROM:TO, not \"" + what + "\"";
      return nullptr;
    }
  }
  if (!charsetIsKnown(entry->fromCharset, true, problem) ||
      !charsetIsKnown(entry->toCharset, false, problem))
    return nullptr;
  return entry;
}

} // namespace tessik
