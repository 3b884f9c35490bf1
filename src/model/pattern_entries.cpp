#include "model/pattern_entries.h"

#include "filters/regex_filters.h"
#include "model/editor_page.h"
#include "model/filter_list_file.h"

namespace tessik {

namespace {

using Next = std::unique_ptr<TFilter>;

constexpr std::string_view kSyntaxHelp =
    "Patterns are regular expressions as grep -E and sed -E take them: . any character, [abc] "
    "[^abc] [a-z] [[:digit:]] classes, * + ? {n,m} repetition, | alternatives, ( ) groups, ^ and $ "
    "the start and end of the line, \\b a word boundary; \\d \\w \\s and (?i) as in Perl. The "
    "line end is not part of the line matched. Matching takes time in proportion to the text "
    "whatever the pattern.";

constexpr std::string_view kReplaceHelp =
    "\r\n\r\nIn the replacement \\0 or $0 is the whole match, \\1 to \\9 or $1 to $9 (${10} and "
    "on) the text of a group; \\\\ and $$ are a backslash and a dollar, \\n \\r \\t a line feed, "
    "carriage return and tab.";

bool isLineMode(std::int32_t mode) {
  return mode == static_cast<std::int32_t>(TPatternMode::OnlyShow) ||
         mode == static_cast<std::int32_t>(TPatternMode::Remove);
}

TPatternOptions optionsOf(const TPatternObject& entry) {
  // Windows-1252 text until the list gives its text mode to the entries.
  return {.ignoreCase = entry.ignoreCase,
          .wholeLine = entry.wholeLine,
          .encoding = TextEncoding::Windows1252};
}

std::string quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '\'';
  result += text;
  result += '\'';
  return result;
}

} // namespace

TPatternObject::TPatternObject(TPatternMode mode, TSettingsStore& settings)
    : mode(static_cast<std::int32_t>(mode)) {
  recall(settings);
}

std::string_view TPatternObject::pageName() const {
  return isLineMode(mode) ? "linepattern" : "regex";
}

// Each mode shows its fields on its own page and remembers its own pattern; files hold every
// field in the same order whatever the mode.
template <class Self> TFieldListOf<Self> patternFields(Self& self) {
  switch (static_cast<TPatternMode>(self.mode)) {
  case TPatternMode::Replace:
    return {{.value = &self.mode},
            {&self.pattern, "regexPattern", "replacePattern"},
            {&self.replacement, "regexReplacement", "replacePatternWith"},
            {&self.ignoreCase, "regexIgnoreCase", "patternIgnoreCase"},
            {&self.wholeLine, "regexWholeLine", "patternWholeLine"},
            {&self.firstMatchOnly, "regexFirstOnly", "replacePatternFirstOnly"}};
  case TPatternMode::OnlyShow:
  case TPatternMode::Remove:
    return {{.value = &self.mode},
            {&self.pattern, "linePattern",
             static_cast<TPatternMode>(self.mode) == TPatternMode::OnlyShow
                 ? "onlyShowLinesMatching"
                 : "removeLinesMatching"},
            {.value = &self.replacement},
            {&self.ignoreCase, "lineIgnoreCase", "patternIgnoreCase"},
            {&self.wholeLine, "lineWholeLine", "patternWholeLine"},
            {.value = &self.firstMatchOnly}};
  }
  return {{.value = &self.mode},       {.value = &self.pattern},   {.value = &self.replacement},
          {.value = &self.ignoreCase}, {.value = &self.wholeLine}, {.value = &self.firstMatchOnly}};
}

TFieldList TPatternObject::fields() {
  return patternFields(*this);
}

TConstFieldList TPatternObject::fields() const {
  return patternFields(*this);
}

void TPatternObject::showInEditor(TEditorPage& page) {
  filling = true;
  showFields(page);
  const bool lines = isLineMode(mode);
  page.setText(lines ? "linePatternLabel" : "regexLabel",
               patternMode() == TPatternMode::Replace    ? "Replace &pattern"
               : patternMode() == TPatternMode::OnlyShow ? "&Only show lines matching"
                                                         : "&Remove lines matching");
  page.setText(lines ? "linePatternProblem" : "regexProblem", problem());
  std::string help(kSyntaxHelp);
  if (!lines)
    help += kReplaceHelp;
  page.setText(lines ? "linePatternDescription" : "regexDescription", help);
  filling = false;
  page.activatePage(pageName());
}

std::string TPatternObject::title() const {
  std::string text;
  switch (patternMode()) {
  case TPatternMode::Replace:
    text = "Replace pattern " + quoted(pattern) + " with " + quoted(replacement);
    break;
  case TPatternMode::OnlyShow:
    text = "Only show lines matching " + quoted(pattern);
    break;
  case TPatternMode::Remove:
    text = "Remove lines matching " + quoted(pattern);
    break;
  default:
    return "<error>";
  }
  std::string options;
  const auto add = [&options](std::string_view option) {
    options += options.empty() ? " (" : ", ";
    options += option;
  };
  if (ignoreCase)
    add("ignore case");
  if (wholeLine)
    add("whole line");
  if (firstMatchOnly && patternMode() == TPatternMode::Replace)
    add("first match");
  return options.empty() ? text : text + options + ")";
}

std::string TPatternObject::problem() const {
  if (pattern.empty())
    return {};
  const TPatternOptions options = optionsOf(*this);
  const std::string error = patternError(pattern, options);
  if (!error.empty())
    return "Invalid pattern " + quoted(pattern) + ": " + error;
  if (patternMode() == TPatternMode::Replace)
    return replacementError(replacement, TRegexPattern(pattern, options).groupCount());
  return {};
}

Next TPatternObject::add_filter(Next next, const TChainContext&) {
  if (pattern.empty())
    return next;
  // A pattern that does not compile still builds its filter, which reports it and changes
  // nothing: a run must never seem to have done a step it skipped.
  const TPatternOptions options = optionsOf(*this);
  switch (patternMode()) {
  case TPatternMode::Replace:
    return std::make_unique<TReplacePattern>(std::move(next), pattern, replacement, options,
                                             firstMatchOnly ? ReplaceScope::FirstMatch
                                                            : ReplaceScope::EveryMatch);
  case TPatternMode::OnlyShow:
    return std::make_unique<TOnlyShowLinesMatching>(std::move(next), pattern, options);
  case TPatternMode::Remove:
    return std::make_unique<TRemoveLinesMatching>(std::move(next), pattern, options);
  }
  return next;
}

int TPatternObject::fileVersionNeeded() const {
  return kExtendedFilterListVersion;
}

} // namespace tessik
