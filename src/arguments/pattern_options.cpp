#include "arguments/pattern_options.h"

#include "filters/regex_pattern.h"
#include "model/pattern_entries.h"

namespace tessik {

namespace {

constexpr std::string_view kRegex = "--regex=";
constexpr std::string_view kRegexIgnoringCase = "--regex-i=";
constexpr std::string_view kWith = "--with=";
constexpr std::string_view kKeepLines = "--keep-lines=";
constexpr std::string_view kDropLines = "--drop-lines=";

std::string_view nameOf(std::string_view option) {
  return option.substr(0, option.find('=') + 1);
}

std::string_view valueOf(std::string_view option) {
  return option.substr(option.find('=') + 1);
}

TPatternOptions optionsFor(std::string_view option) {
  return {.ignoreCase = nameOf(option) == kRegexIgnoringCase};
}

} // namespace

bool isPatternOption(std::string_view option) {
  const std::string_view name = nameOf(option);
  return name == kRegex || name == kRegexIgnoringCase || name == kWith || name == kKeepLines ||
         name == kDropLines;
}

std::string TPatternOptionCheck::check(std::string_view option) {
  const std::string_view name = nameOf(option);
  const std::string_view value = valueOf(option);
  if (name == kWith) {
    if (!pendingRegex_)
      return std::string(option) + " gives the replacement of a --regex=PATTERN before it";
    pendingRegex_.reset();
    const std::string error = replacementError(replacementFromSed(value), pendingGroups_);
    return error.empty() ? std::string() : error + " (in " + std::string(option) + ")";
  }
  if (pendingRegex_)
    return *pendingRegex_ + " needs --with=REPLACEMENT after it";
  if (value.empty())
    return std::string(option) + " needs a pattern, as " + std::string(name) + "'^#'";
  const TPatternOptions options = optionsFor(option);
  const TRegexPattern pattern(value, options);
  if (!pattern.ok())
    return "Invalid pattern '" + std::string(value) + "' in " + std::string(name) + ": " +
           pattern.error();
  if (name == kRegex || name == kRegexIgnoringCase) {
    pendingRegex_ = std::string(option);
    pendingGroups_ = pattern.groupCount();
  }
  return {};
}

std::string TPatternOptionCheck::finish() const {
  return pendingRegex_ ? *pendingRegex_ + " needs --with=REPLACEMENT after it" : std::string();
}

std::unique_ptr<TListObject> TPatternOptionEntries::entryFor(std::string_view option) {
  const std::string_view name = nameOf(option);
  const std::string_view value = valueOf(option);
  if (name == kRegex || name == kRegexIgnoringCase) {
    pendingPattern_ = value;
    pendingIgnoreCase_ = name == kRegexIgnoringCase;
    return nullptr;
  }
  auto entry = std::make_unique<TPatternObject>(fromFile);
  if (name == kWith) {
    entry->mode = static_cast<std::int32_t>(TPatternMode::Replace);
    entry->pattern = pendingPattern_;
    // The entry keeps the replacement as a stored list has it, where '&' is itself.
    entry->replacement = replacementFromSed(value);
    entry->ignoreCase = pendingIgnoreCase_;
  } else {
    entry->mode = static_cast<std::int32_t>(name == kKeepLines ? TPatternMode::OnlyShow
                                                               : TPatternMode::Remove);
    entry->pattern = value;
  }
  return entry;
}

} // namespace tessik
