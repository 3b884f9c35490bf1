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

// Any number other than these two, even one outside the enum, counts as not a line mode and so
// goes to the regex page.
bool isLineMode(std::int32_t mode) {
  return mode == static_cast<std::int32_t>(TPatternMode::OnlyShow) ||
         mode == static_cast<std::int32_t>(TPatternMode::Remove);
}

// By mode: the name, the page's caption, and the name each mode remembers its pattern under.
struct PatternMode {
  std::string_view name;
  std::string_view label;
  std::string_view rememberedPattern;
};

constexpr PatternMode kPatternModes[] = {
    {"replace-pattern", "Replace &pattern", "replacePattern"},
    {"keep-lines-matching", "&Only show lines matching", "onlyShowLinesMatching"},
    {"drop-lines-matching", "&Remove lines matching", "removeLinesMatching"},
};

const PatternMode* modeRow(std::int32_t mode) {
  return variantRow(kPatternModes, mode);
}

std::unique_ptr<TListObject> makePattern(std::int32_t mode, TSettingsStore& settings) {
  return std::make_unique<TPatternObject>(static_cast<TPatternMode>(mode), settings);
}

std::vector<ControlLayout> replaceControls() {
  return {ControlLayout::label("regexLabel"),
          ControlLayout::edit("regexPattern", "&Pattern"),
          ControlLayout::edit("regexReplacement", "Replace &with"),
          ControlLayout::checkBox("regexIgnoreCase", "&Ignore case"),
          ControlLayout::checkBox("regexWholeLine", "The pattern must match the &whole line"),
          ControlLayout::checkBox("regexFirstOnly", "Only the &first match in each line"),
          ControlLayout::label("regexProblem"),
          ControlLayout::memo("regexDescription", true)};
}

std::vector<ControlLayout> lineControls() {
  return {ControlLayout::label("linePatternLabel"),
          ControlLayout::edit("linePattern", "&Pattern"),
          ControlLayout::checkBox("lineIgnoreCase", "&Ignore case"),
          ControlLayout::checkBox("lineWholeLine", "The pattern must match the &whole line"),
          ControlLayout::label("linePatternProblem"),
          ControlLayout::memo("linePatternDescription", true)};
}

// The replacement's page first, then the one of the line modes.
constexpr TPageDefinition kPages[] = {{"regex", replaceControls}, {"linepattern", lineControls}};

// firstMatchOnly is not part of these options; add_filter hands it over separately as the replace
// scope.
TPatternOptions optionsOf(const TPatternObject& entry, TTextMode mode = TTextMode::Windows) {
  return {.ignoreCase = entry.ignoreCase,
          .wholeLine = entry.wholeLine,
          .encoding = formatOf(mode).encoding};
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

const TEntryKind TPatternObject::entryKind = {
    .name = "pattern",
    .className = "TPatternObject",
    .propertyName = "PatternObject",
    .pages = kPages,
    .readFromFile = readFromFile<TPatternObject>,
    .makeNew = makePattern,
    .variants = [] { return variantsOf(kPatternModes); },
};

TPatternObject::TPatternObject(TPatternMode mode, TSettingsStore& settings)
    : mode(static_cast<std::int32_t>(mode)) {
  // Comes after mode is set because fields() picks the setting names by it: Replace uses
  // replacePattern, Remove uses removeLinesMatching.
  recall(settings);
}

std::string_view TPatternObject::pageName() const {
  return kPages[isLineMode(mode) ? 1 : 0].name;
}

// Each mode shows its fields on its own page and remembers its own pattern; files hold every
// field in the same order whatever the mode.
template <class Self> TFieldListOf<Self> patternFields(Self& self) {
  const TFieldListOf<Self> named = {{.value = &self.mode, .name = "mode", .variant = true},
                                    {.value = &self.pattern, .name = "pattern"},
                                    {.value = &self.replacement, .name = "replace"},
                                    {.value = &self.ignoreCase, .name = "ignore-case"},
                                    {.value = &self.wholeLine, .name = "whole-line"},
                                    {.value = &self.firstMatchOnly, .name = "first-only"}};
  // The page controls and remembered names of each mode, in the order of `named`.
  struct Shown {
    std::string_view control;
    std::string_view remembered;
  };
  std::vector<Shown> shown;
  switch (static_cast<TPatternMode>(self.mode)) {
  case TPatternMode::Replace:
    shown = {{},
             {"regexPattern", modeRow(self.mode)->rememberedPattern},
             {"regexReplacement", "replacePatternWith"},
             {"regexIgnoreCase", "patternIgnoreCase"},
             {"regexWholeLine", "patternWholeLine"},
             {"regexFirstOnly", "replacePatternFirstOnly"}};
    break;
  case TPatternMode::OnlyShow:
  case TPatternMode::Remove:
    shown = {{},
             {"linePattern", modeRow(self.mode)->rememberedPattern},
             {},
             {"lineIgnoreCase", "patternIgnoreCase"},
             {"lineWholeLine", "patternWholeLine"},
             {}};
    break;
  }
  TFieldListOf<Self> fields = named;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    fields[i].control = shown[i].control;
    fields[i].remembered = shown[i].remembered;
  }
  return fields;
}

TFieldList TPatternObject::fields() {
  return patternFields(*this);
}

TConstFieldList TPatternObject::fields() const {
  return patternFields(*this);
}

void TPatternObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  showFields(page);
  const bool lines = isLineMode(mode);
  // A mode no file of this program holds is labelled as the last one.
  const PatternMode* shown = modeRow(mode);
  page.setText(lines ? "linePatternLabel" : "regexLabel",
               (shown ? shown : &kPatternModes[std::size(kPatternModes) - 1])->label);
  page.setText(lines ? "linePatternProblem" : "regexProblem", problem(TTextMode::Windows));
  std::string help(kSyntaxHelp);
  if (!lines)
    help += kReplaceHelp;
  page.setText(lines ? "linePatternDescription" : "regexDescription", help);
  fillingPage = false;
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
  // Reached when the stored number is outside 0 to 2.
  default:
    return "<error>";
  }
  std::string options;
  // The first option opens the bracket and later ones add a comma: ignoreCase with wholeLine gives
  // " (ignore case, whole line", and the return adds the closing bracket.
  const auto add = [&options](std::string_view option) {
    options += options.empty() ? " (" : ", ";
    options += option;
  };
  if (ignoreCase)
    add("ignore case");
  if (wholeLine)
    add("whole line");
  // The flag can be set in a line mode too, as every mode carries all fields, but it only has an
  // effect when replacing.
  if (firstMatchOnly && patternMode() == TPatternMode::Replace)
    add("first match");
  return options.empty() ? text : text + options + ")";
}

std::string TPatternObject::problem(TTextMode textMode) const {
  if (pattern.empty())
    return {};
  // "Detect per file" meets UTF-8 inputs too: the pattern must be one for them.
  const TPatternOptions options =
      optionsOf(*this, textMode == TTextMode::Detect ? TTextMode::Unix : textMode);
  const std::string error = patternError(pattern, options);
  if (!error.empty())
    return "Invalid pattern " + quoted(pattern) + ": " + error;
  // Groups are counted only after the pattern has passed the check above, because counting
  // compiles it again. The replacement is then judged against that count.
  if (patternMode() == TPatternMode::Replace)
    return replacementError(replacement, TRegexPattern(pattern, options).groupCount());
  return {};
}

Next TPatternObject::buildFilters(Next next, const TChainContext& context) {
  if (pattern.empty())
    return next;
  // A pattern that does not compile still builds its filter, which reports it and changes
  // nothing: a run must never seem to have done a step it skipped.
  const TPatternOptions options = optionsOf(*this, context.textMode);
  const bool perInput = context.textMode == TTextMode::Detect;
  switch (patternMode()) {
  case TPatternMode::Replace: {
    auto filter = std::make_unique<TReplacePattern>(std::move(next), pattern, replacement, options,
                                                    firstMatchOnly ? ReplaceScope::FirstMatch
                                                                   : ReplaceScope::EveryMatch);
    if (perInput)
      filter->followInputFormat();
    return filter;
  }
  case TPatternMode::OnlyShow:
  case TPatternMode::Remove: {
    auto filter = std::make_unique<TLinesMatching>(std::move(next), pattern, options,
                                                   patternMode() == TPatternMode::OnlyShow
                                                       ? TLinesMatching::Keep::Matching
                                                       : TLinesMatching::Keep::NotMatching);
    if (perInput)
      filter->followInputFormat();
    return filter;
  }
  }
  return next;
}

int TPatternObject::fileVersionNeeded() const {
  return kExtendedFilterListVersion;
}

} // namespace tessik
