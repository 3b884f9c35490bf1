#include "arguments/list_options.h"

#include "arguments/command_line.h"
#include "arguments/pattern_options.h"
#include "filters/charset_conversion.h"
#include "model/buffer_byte_entries.h"
#include "model/charset_entry.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"

#include <exception>

namespace tessik {

bool TListOptions::take(const std::string& option) {
  if (option == "--print") {
    // Printed only once the whole command line is known to be usable.
    uses.push_back({Use::Print, {}, filterListSummary(list)});
    listUsed_ = true;
  } else if (option.starts_with("--save=")) {
    uses.push_back({Use::Save, option.substr(7), filterListBytes(list)});
    list.setFilterListChanged(false);
    listUsed_ = true;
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
    const std::string what = option.substr(6);
    const std::optional<std::int32_t> id = readInteger(what);
    if (what == "sort") {
      list.addFilter(std::make_unique<TSortObject>(list.settings()));
    } else if (const TConversion* conversion = id ? findConversion(*id) : nullptr;
               conversion != nullptr && conversion->offered()) {
      list.addFilter(std::make_unique<TDescriptionObject>(*id));
    } else {
      commandLine.usageProblem("--add takes a conversion number from 1 to " +
                               std::to_string(lastConversionId()) +
                               " listed by tessik --help, or \"sort\", not \"" + what + "\"");
    }
  } else {
    return false;
  }
  return true;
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
