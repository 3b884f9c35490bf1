#include "model/parameter_entries.h"

#include "engine/escape_text.h"
#include "filters/column_filters.h"
#include "filters/eol_conversion.h"
#include "filters/search_and_replace.h"
#include "filters/tab_filters.h"
#include "filters/text_insertion.h"
#include "filters/utf8_search_and_replace.h"
#include "filters/word_wrap.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "model/line_filter_chain.h"

namespace tessik {

namespace {

using Next = std::unique_ptr<TFilter>;

// The width the number entries take.
constexpr TValueRange kWidth{1, 100000, "width"};
// The end-of-line input choice that cuts fixed-length records, and the lengths it takes.
constexpr std::int32_t kFixedLengthInput = 4;
constexpr TValueRange kFixedLength{1, 99999, "line length"};
// The columns the delete-columns numbers give.
constexpr TValueRange kColumn{1, 10000};
// How the two numbers locate the columns to delete, by method.
constexpr std::string_view kColumnMethods[] = {"start-end", "start-width", "end-width",
                                               "start-to-end-of-line", "width-from-end-of-line"};
// The names of the line ends, by their numbers.
constexpr std::string_view kLineEndsFrom[] = {"unix", "mac", "dos", "auto", "fixed"};
constexpr std::string_view kLineEndsTo[] = {"unix", "mac", "dos", "none"};
// Case-blind (false) or case-sensitive (true) search.
constexpr std::string_view kCaseChoices[] = {"ignore", "match"};

// ---- The six width conversions, by id

template <class F> Next buildWidth(Next next, std::int32_t width, TTextMode mode) {
  return std::make_unique<F>(std::move(next), width, mode);
}

struct WidthConversion {
  std::string_view name;
  std::string_view titleBefore; ///< the caption is titleBefore, the width, titleAfter
  std::string_view titleAfter;
  std::string_view fieldName;
  std::string_view fieldHint;
  std::string_view registryEntry; ///< tabs to spaces and back share theirs
  std::int32_t defaultWidth;
  std::string_view description;
  Next (*build)(Next next, std::int32_t width, TTextMode mode);
};

const WidthConversion kWidthConversions[] = {
    {"tabs-to-spaces", "Convert Tabs to Spaces (", ")", "&Spaces per Tab",
     "Use this many spaces per tab", "spacesPerTab", 8,
     "Expands tabs out into the equivalent number of spaces, \r\nusually 8. This filter is used "
     "to make files easier to process with \r\nprograms that support differing tab "
     "sizes\r\n\r\nThis filter may increase the size of a file",
     buildWidth<TTabsToSpaces>},
    {"spaces-to-tabs", "Convert Spaces to Tabs (", ")", "&Spaces per Tab",
     "Use this many spaces per tab", "spacesPerTab", 8,
     "Reduces spaces into the appropriate number of tabs. There are usually 8 spaces per tab. "
     "This filter is used to make files smaller",
     buildWidth<TSpacesToTabs>},
    {"word-wrap", "Word wrap (column width ", ")", "&Column width", "Wrap text at this column",
     "columnWidth", 80,
     "This filter reformats text that is wider than the specified column width. Use it when "
     "text has been formatted without line feeds.\r\n\r\nThe line feed added by this filter "
     "is a DOS CR/LF pair, so you may need to follow it with a Convert End of Lines filter",
     buildWidth<TWordWrap>},
    {"pad-to-width", "Pad to width of ", "", "&Line width", "Pad lines out to this width",
     "padWidth", 80,
     "This filter ensures that all lines are of a uniform length by adding spaces to lines "
     "that are shorter than the given width. Lines longer than this width are ignored",
     buildWidth<TPadLines>},
    {"centre-in-width", "Centre in width of ", "", "&Center in width", "Centre lines in this width",
     "CenterInWidth", 80,
     "This filter centres text in a line of the given width by adding spaces at the start "
     "of the line. Lines longer than this width are ignored",
     buildWidth<TCentreLines>},
    {"right-justify", "Right justify to width of ", "", "&Right justify in width",
     "Right justify lines in this width", "RightJustifyInWidth", 80,
     "This filter right justifies text in a line of the given width by adding spaces at the "
     "start of the line. Lines longer than this width are ignored",
     buildWidth<TRightJustifyLines>},
};

const WidthConversion* widthConversion(std::int32_t id) {
  return variantRow(kWidthConversions, id);
}

// ---- The four places a text is added, by id

Next addAtLineStart(Next next, const std::string& text) {
  return std::make_unique<TAddTextStartOrEndLine>(std::move(next), text, true);
}
Next addAtLineEnd(Next next, const std::string& text) {
  return std::make_unique<TAddTextStartOrEndLine>(std::move(next), text, false);
}
template <class F> Next addToFile(Next next, const std::string& text) {
  return std::make_unique<F>(std::move(next), text);
}

struct TextPlace {
  std::string_view name;
  std::string_view caption;
  std::string_view fieldName;
  std::string_view fieldHint;
  std::string_view registryEntry;
  std::string_view defaultText;
  std::string_view description;
  Next (*build)(Next next, const std::string& text);
};

const TextPlace kTextPlaces[] = {
    {"text-at-line-start", "Add text to start of lines - ", "&Line start text",
     "Add this text to the start of every line", "linePrefix", "> ",
     "Adds the text to the start of every line. Useful for adding email reply quotes eg. '> ' or "
     "indents to every line,",
     addAtLineStart},
    {"text-at-file-start", "Add text at start of file - ", "&File start text",
     "Add this text to the start of every file", "fileStart", "",
     "Adds the text to the start of each file. This filter should be positioned at the top of the "
     "filter list ie just after <input>",
     addToFile<TAddAtStartOfFile>},
    {"text-at-file-end", "Add text at end of file - ", "&File end text",
     "Add this text to the end of every file", "fileEnd", "",
     "Adds the text to the end of each file. This filter should be positioned at the bottom of "
     "the filter list ie just before <output>\r\n\r\nUse it, for example, to add a copyright "
     "notice or a footer to the end of HTML files",
     addToFile<TAddAtEndOfFile>},
    {"text-at-line-end", "Add text to end of lines - ", "&Line end text",
     "Add this text to the end of every line", "lineSuffix", "",
     "Adds the text to the end of every line", addAtLineEnd},
};

const TextPlace* textPlace(std::int32_t id) {
  return variantRow(kTextPlaces, id);
}

// ---- The pages

std::vector<ControlLayout> numberControls() {
  return {ControlLayout::label("numberLabel"), ControlLayout::spinEdit("numberField"),
          ControlLayout::memo("numberPanelDescription", true)};
}

std::vector<ControlLayout> stringControls() {
  return {ControlLayout::label("stringLabel"), ControlLayout::edit("stringField"),
          ControlLayout::memo("stringPanelDescription", true),
          ControlLayout::button("stringClearButton", "Clear")};
}

std::vector<ControlLayout> lineNumberControls() {
  return {ControlLayout::spinEdit("firstLineNumber", 10),
          ControlLayout::spinEdit("lineNumberIncrement", 5)};
}

std::vector<ControlLayout> deleteColumnsControls() {
  return {ControlLayout::radioGroup("locateMethod", " &Columns ",
                                    {"Start column, end column", "Start column, width",
                                     "End column, width", "Start column to end of line",
                                     "Width to End of line"}),
          ControlLayout::spinEdit("param1"), ControlLayout::spinEdit("param2")};
}

std::vector<ControlLayout> searchControls() {
  return {ControlLayout::edit("searchString"), ControlLayout::edit("replaceString"),
          ControlLayout::checkBox("caseSensitiveMatch", "&Case sensitive match"),
          ControlLayout::checkBox("wholeWord", "&Whole words only"),
          ControlLayout::label("mismatchWarning")};
}

std::vector<ControlLayout> endOfLineControls() {
  return {ControlLayout::radioGroup("convertFrom", " &Input line feeds ",
                                    {"Unix/Amiga (#10)", "Macintosh (#13)", "DOS (PC) (#13#10)",
                                     "Auto detect", "Fixed length"}),
          ControlLayout::spinEdit("fixedLineLength"),
          ControlLayout::checkBox("removeExtraneous", "&Remove bad EOLs"),
          ControlLayout::radioGroup("convertTo", " &Output line feeds ",
                                    {"Unix/Amiga", "Macintosh", "DOS (PC)", "None"})};
}

constexpr TPageDefinition kNumberPages[] = {{"number", numberControls}};
constexpr TPageDefinition kStringPages[] = {{"string", stringControls}};
constexpr TPageDefinition kLineNumberPages[] = {{"linenumber", lineNumberControls}};
constexpr TPageDefinition kDeleteColumnsPages[] = {{"deletecolumn", deleteColumnsControls}};
constexpr TPageDefinition kSearchPages[] = {{"search", searchControls}};
constexpr TPageDefinition kEndOfLinePages[] = {{"eol", endOfLineControls}};

} // namespace

const TEntryKind TNumberObject::entryKind = {
    .name = "width",
    .className = "TNumberObject",
    .propertyName = "NumberObject",
    .pages = kNumberPages,
    .readFromFile = readFromFile<TNumberObject>,
    .makeNew = makeVariant<TNumberObject>,
    .variants = [] { return variantsOf(kWidthConversions); },
};

const TEntryKind TStringObject::entryKind = {
    .name = "add-text",
    .className = "TStringObject",
    .propertyName = "StringObject",
    .pages = kStringPages,
    .readFromFile = readFromFile<TStringObject>,
    .makeNew = makeVariant<TStringObject>,
    .variants = [] { return variantsOf(kTextPlaces); },
};

const TEntryKind TLineNumberObject::entryKind = {
    .name = "line-numbers",
    .className = "TLineNumberObject",
    .propertyName = "LineNumberObject",
    .pages = kLineNumberPages,
    .readFromFile = readFromFile<TLineNumberObject>,
    .makeNew = makeNew<TLineNumberObject>,
};

const TEntryKind TDeleteColumnsObject::entryKind = {
    .name = "delete-columns",
    .className = "TDeleteColumnsObject",
    .propertyName = "DeleteColumnsObject",
    .pages = kDeleteColumnsPages,
    .readFromFile = readFromFile<TDeleteColumnsObject>,
    .makeNew = makeNew<TDeleteColumnsObject>,
};

const TEntryKind TSearchObject::entryKind = {
    .name = "search-replace",
    .className = "TSearchObject",
    .propertyName = "SearchObject",
    .pages = kSearchPages,
    .readFromFile = readFromFile<TSearchObject>,
    .makeNew = makeNew<TSearchObject>,
};

const TEntryKind TEOLObject::entryKind = {
    .name = "end-of-line",
    .className = "TEOLObject",
    .propertyName = "EOLObject",
    .pages = kEndOfLinePages,
    .readFromFile = readFromFile<TEOLObject>,
    .makeNew = makeNew<TEOLObject>,
};

// ---- TNumberObject

TNumberObject::TNumberObject(std::int32_t id, TSettingsStore& settings) : TDescriptionObject(id) {
  if (const WidthConversion* conversion = widthConversion(id)) {
    width = conversion->defaultWidth;
    recall(settings);
  }
}

template <class Self> TFieldListOf<Self> numberFields(Self& self) {
  const WidthConversion* conversion = widthConversion(self.id);
  // Files of version 1 hold two texts after the id. Only an id that builds a filter uses the
  // width.
  return {{.value = &self.id, .skippedTextsBelow = 2, .name = "id", .variant = true},
          {.value = &self.width,
           .control = "numberField",
           .remembered = conversion ? conversion->registryEntry : "",
           .range = kWidth.refusedWhen(conversion != nullptr),
           .name = "width"}};
}

TFieldList TNumberObject::fields() {
  return numberFields(*this);
}

TConstFieldList TNumberObject::fields() const {
  return numberFields(*this);
}

void TNumberObject::showOnPage(TEditorPage& page) {
  const WidthConversion* conversion = widthConversion(id);
  fillingPage = true;
  page.setText("numberLabel", conversion ? conversion->fieldName : "");
  showFields(page);
  page.setHint("numberField", conversion ? conversion->fieldHint : "");
  page.setText("numberPanelDescription", description());
  fillingPage = false;
  page.activatePage(pageName());
}

std::string TNumberObject::title() const {
  const WidthConversion* conversion = widthConversion(id);
  if (!conversion)
    return "<error>";
  std::string text(conversion->titleBefore);
  text += std::to_string(width);
  text += conversion->titleAfter;
  return text;
}

std::string TNumberObject::description() const {
  const WidthConversion* conversion = widthConversion(id);
  return conversion ? std::string(conversion->description) : "<error>";
}

Next TNumberObject::buildFilters(Next next, const TChainContext& context) {
  const WidthConversion* conversion = widthConversion(id);
  return conversion ? conversion->build(std::move(next), width, context.textMode) : std::move(next);
}

// ---- TStringObject

TStringObject::TStringObject(std::int32_t id, TSettingsStore& settings) : TDescriptionObject(id) {
  if (const TextPlace* place = textPlace(id)) {
    text = place->defaultText;
    recall(settings);
  }
}

template <class Self> TFieldListOf<Self> stringFields(Self& self) {
  const TextPlace* place = textPlace(self.id);
  // Files of version 1 hold two texts after the id.
  return {{.value = &self.id, .skippedTextsBelow = 2, .name = "id", .variant = true},
          {.value = &self.text,
           .control = "stringField",
           .remembered = place ? place->registryEntry : "",
           .name = "text"}};
}

TFieldList TStringObject::fields() {
  return stringFields(*this);
}

TConstFieldList TStringObject::fields() const {
  return stringFields(*this);
}

void TStringObject::showOnPage(TEditorPage& page) {
  const TextPlace* place = textPlace(id);
  fillingPage = true;
  page.setText("stringLabel", place ? place->fieldName : "");
  showFields(page);
  page.setHint("stringField", place ? place->fieldHint : "");
  page.setText("stringPanelDescription", description());
  fillingPage = false;
  page.activatePage(pageName());
}

std::string TStringObject::title() const {
  const TextPlace* place = textPlace(id);
  return place ? std::string(place->caption) + text : std::string();
}

std::string TStringObject::description() const {
  const TextPlace* place = textPlace(id);
  return place ? std::string(place->description) : "<error>";
}

Next TStringObject::buildFilters(Next next, const TChainContext&) {
  const TextPlace* place = textPlace(id);
  if (text.empty() || !place) {
    return next;
  }
  return place->build(std::move(next), unescapeText(text));
}

// ---- TLineNumberObject

TLineNumberObject::TLineNumberObject(TSettingsStore& settings) {
  // These values stand only where the settings hold none. An untouched new entry is captioned "Add
  // line numbers (100,10)".
  start = 100;
  increment = 10;
  recall(settings);
}

template <class Self> TFieldListOf<Self> lineNumberFields(Self& self) {
  return {{.value = &self.start,
           .control = "firstLineNumber",
           .remembered = "lineNumberStart",
           .range = TValueRange{0, 10000},
           .name = "start"},
          {.value = &self.increment,
           .control = "lineNumberIncrement",
           .remembered = "lineNumberInc",
           .range = TValueRange{1, 1000},
           .name = "step"}};
}

TFieldList TLineNumberObject::fields() {
  return lineNumberFields(*this);
}

TConstFieldList TLineNumberObject::fields() const {
  return lineNumberFields(*this);
}

std::string TLineNumberObject::title() const {
  return "Add line numbers (" + std::to_string(start) + "," + std::to_string(increment) + ")";
}

Next TLineNumberObject::buildFilters(Next next, const TChainContext&) {
  return std::make_unique<TAddLineNumbers>(std::move(next), start, increment);
}

// ---- TDeleteColumnsObject

TDeleteColumnsObject::TDeleteColumnsObject(TSettingsStore& settings) {
  // Defaults come before recall, which can replace each of the three separately; a stored method
  // may therefore meet a default column.
  method = 0;
  param1 = 20;
  param2 = 10;
  recall(settings);
}

template <class Self> TFieldListOf<Self> deleteColumnsFields(Self& self) {
  return {{.value = &self.method,
           .control = "locateMethod",
           .remembered = "RemoveFromEnd",
           .name = "method",
           .choices = kColumnMethods},
          {.value = &self.param1,
           .control = "param1",
           .remembered = "StartColumn",
           .range = kColumn,
           .name = "first"},
          {.value = &self.param2,
           .control = "param2",
           .remembered = "RemoveColumnWidth",
           .range = kColumn,
           .name = "second"}};
}

TFieldList TDeleteColumnsObject::fields() {
  return deleteColumnsFields(*this);
}

TConstFieldList TDeleteColumnsObject::fields() const {
  return deleteColumnsFields(*this);
}

void TDeleteColumnsObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  showFields(page);
  page.runHandler("columnSpecChanged", false);
  fillingPage = false;
  page.activatePage(pageName());
}

std::string TDeleteColumnsObject::title() const {
  std::string p1 = std::to_string(param1);
  std::string p2 = std::to_string(param2);
  // The method decides what the two numbers mean. With 20 and 10, method 1 gives "Delete 10 chars
  // from column 20", while method 4 uses the first number as a count: "Delete 20 chars from EOL".
  // Method 3 ignores the second number.
  switch (method) {
  case 0:
    return "Delete from column " + p1 + " to column " + p2;
  case 1:
    return "Delete " + p2 + " chars from column " + p1;
  case 2:
    return "Delete " + p2 + " chars before column " + p1;
  case 3:
    return "Delete from column " + p1 + " to EOL";
  case 4:
    return "Delete " + p1 + " chars from EOL";
  default:
    return {};
  }
}

Next TDeleteColumnsObject::buildFilters(Next next, const TChainContext& context) {
  return buildRemoveColumns(method, param1, param2, std::move(next), context.textMode);
}

// ---- TSearchObject

TSearchObject::TSearchObject(TSettingsStore& settings) {
  recall(settings);
}

template <class Self> TFieldListOf<Self> searchFields(Self& self) {
  return {{.value = &self.searchString,
           .control = "searchString",
           .remembered = "searchString",
           .name = "search"},
          {.value = &self.replaceString,
           .control = "replaceString",
           .remembered = "replaceString",
           .name = "replace"},
          {.value = &self.caseMatch,
           .control = "caseSensitiveMatch",
           .remembered = "caseMatch",
           .name = "case",
           .choices = kCaseChoices},
          {.value = &self.wholeWord,
           .control = "wholeWord",
           .remembered = "wholeWord",
           .name = "whole-words"}};
}

TFieldList TSearchObject::fields() {
  return searchFields(*this);
}

TConstFieldList TSearchObject::fields() const {
  return searchFields(*this);
}

void TSearchObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  showFields(page);
  page.runHandler("searchStringChange", false);
  fillingPage = false;
  page.activatePage(pageName());
}

std::string TSearchObject::title() const {
  return "Replace '" + searchString + "' with '" + replaceString + "'";
}

TLineWork TSearchObject::lineWork() const {
  const std::string search = unescapeText(searchString);
  return search.find_first_of("\r\n") == std::string::npos ? TLineWork::KeepsLineEnds
                                                           : TLineWork::AcrossLines;
}

TLineWork TEOLObject::lineWork() const {
  // Detected line ends and fixed-length records go across lines.
  if (convertFrom < 0 || convertFrom > 2)
    return TLineWork::AcrossLines;
  // Stray line-end characters taken away join lines, no line ends join every line, and a lone
  // CR made of an LF waits in the conversions behind for the byte after it.
  return !removeBad && (convertTo == 0 || convertTo == 2) ? TLineWork::KeepsLineEnds
                                                          : TLineWork::MovesLineEnds;
}

Next TSearchObject::buildFilters(Next next, const TChainContext& context) {
  std::string search = unescapeText(searchString);
  if (search.empty()) {
    return next;
  }
  // Bytes compare as characters in UTF-8 too, unless case or words come into it.
  if (context.textMode != TTextMode::Windows && (!caseMatch || wholeWord))
    return std::make_unique<TUtf8SearchAndReplace>(std::move(next), context.textMode, search,
                                                   unescapeText(replaceString), caseMatch,
                                                   wholeWord);
  return std::make_unique<TSearchAndReplace>(std::move(next), search, unescapeText(replaceString),
                                             caseMatch, wholeWord);
}

// ---- TEOLObject

TEOLObject::TEOLObject(TSettingsStore& settings) {
  // The two numbers are positions in the lists of title() and add_filter(): 0 is Unix as the
  // source and 2 is DOS as the target. A new entry thus reads "Convert End of Lines - Unix to
  // DOS".
  convertFrom = 0;
  fixedLength = 80;
  removeBad = true;
  convertTo = 2;
  recall(settings);
}

template <class Self> TFieldListOf<Self> endOfLineFields(Self& self) {
  return {{.value = &self.convertFrom,
           .control = "convertFrom",
           .remembered = "convertFrom",
           .name = "from",
           .choices = kLineEndsFrom},
          {.value = &self.fixedLength,
           .control = "fixedLineLength",
           .remembered = "fixedLength",
           .range = kFixedLength.refusedWhen(self.convertFrom == kFixedLengthInput),
           .name = "length"},
          {.value = &self.removeBad,
           .control = "removeExtraneous",
           .remembered = "removeBad",
           .name = "remove-bad"},
          {.value = &self.convertTo,
           .control = "convertTo",
           .remembered = "convertTo",
           .name = "to",
           .choices = kLineEndsTo}};
}

TFieldList TEOLObject::fields() {
  return endOfLineFields(*this);
}

TConstFieldList TEOLObject::fields() const {
  return endOfLineFields(*this);
}

void TEOLObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  showFields(page);
  page.runHandler("EOLdimming", false);
  fillingPage = false;
  page.activatePage(pageName());
}

std::string TEOLObject::title() const {
  static const char* const from[] = {"Unix", "Mac", "DOS", "Auto"};
  static const char* const to[] = {"Unix", "Mac", "DOS", "None"};
  std::string text = "Convert End of Lines - ";
  if (convertFrom >= 0 && convertFrom <= 3) {
    text += from[convertFrom];
  } else if (convertFrom == kFixedLengthInput) {
    text += "Fixed (" + std::to_string(fixedLength) + ")";
  }
  text += " to ";
  if (convertTo >= 0 && convertTo <= 3) {
    text += to[convertTo];
  }
  return text;
}

Next TEOLObject::buildFilters(Next next, const TChainContext& context) {
  // A line end outside the four choices only comes from a hand-made file: build nothing.
  static const char* const lineEnds[] = {"\n", "\r", "\r\n", ""};
  if (convertTo < 0 || convertTo > 3) {
    return next;
  }
  std::string_view lineEnd = lineEnds[convertTo];
  switch (convertFrom) {
  case 0:
    return std::make_unique<TFromUnixConversion>(std::move(next), lineEnd, removeBad);
  case 1:
    return std::make_unique<TFromMacConversion>(std::move(next), lineEnd, removeBad);
  case 2:
    return std::make_unique<TFromDOSConversion>(std::move(next), lineEnd, removeBad);
  case 3:
    return std::make_unique<TAutoConversion>(std::move(next), lineEnd);
  case kFixedLengthInput:
    return std::make_unique<TFromFixedLineLengthConversion>(std::move(next), lineEnd, fixedLength,
                                                            context.textMode);
  default:
    break;
  }
  return next;
}

} // namespace tessik
