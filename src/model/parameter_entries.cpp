/*
 * Implements the entries whose behaviour is set by a few numbers, texts or switches. Number and
 * string entries cover several conversions each: their id picks a table row for labels, defaults
 * and settings names, and a switch case for the filter. The other entries have fixed field lists.
 * Constructors set defaults before recalling stored values, and each field list then serves both
 * the page and the files. When a chain is built, an entry either takes ownership of the next
 * filter and returns a new head, or hands the next filter back untouched.
 */
#include "model/parameter_entries.h"

#include "engine/escape_text.h"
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

struct NumberKind {
  const char* fieldName;
  const char* fieldHint;
  const char* registryEntry;
  std::int32_t defaultValue;
};

// The row number is the entry's id, so the order must match the cases in title(), description()
// and add_filter(). The first two rows share one settings name: a tab width committed for either
// direction becomes the start value of the next new entry of both.
const NumberKind kNumberKinds[] = {
    {"&Spaces per Tab", "Use this many spaces per tab", "spacesPerTab", 8},
    {"&Spaces per Tab", "Use this many spaces per tab", "spacesPerTab", 8},
    {"&Column width", "Wrap text at this column", "columnWidth", 80},
    {"&Line width", "Pad lines out to this width", "padWidth", 80},
    {"&Center in width", "Centre lines in this width", "CenterInWidth", 80},
    {"&Right justify in width", "Right justify lines in this width", "RightJustifyInWidth", 80},
};

// An id read from a file can be any number, so callers must handle null for values outside 0 to 5.
// A new row needs this bound raised as well.
const NumberKind* numberKind(std::int32_t id) {
  return id >= 0 && id <= 5 ? &kNumberKinds[id] : nullptr;
}

struct StringKind {
  const char* caption;
  const char* fieldName;
  const char* fieldHint;
  const char* registryEntry;
  const char* defaultText;
  const char* description;
};

// Indexed by id like the number table, with the same need to keep rows and switch cases in step.
// The default text is in escape format, because it goes straight into the field that add_filter()
// unescapes.
const StringKind kStringKinds[] = {
    {"Add text to start of lines - ", "&Line start text",
     "Add this text to the start of every line", "linePrefix", "> ",
     "Adds the text to the start of every line. Useful for adding email reply quotes eg. '> ' or "
     "indents to every line,"},
    {"Add text at start of file - ", "&File start text", "Add this text to the start of every file",
     "fileStart", "",
     "Adds the text to the start of each file. This filter should be positioned at the top of the "
     "filter list ie just after <input>"},
    {"Add text at end of file - ", "&File end text", "Add this text to the end of every file",
     "fileEnd", "",
     "Adds the text to the end of each file. This filter should be positioned at the bottom of "
     "the filter list ie just before <output>\r\n\r\nUse it, for example, to add a copyright "
     "notice or a footer to the end of HTML files"},
    {"Add text to end of lines - ", "&Line end text", "Add this text to the end of every line",
     "lineSuffix", "", "Adds the text to the end of every line"},
};

// Gives null for an id outside 0 to 3, which the users of the table turn into empty labels, an
// error description or no filter.
const StringKind* stringKind(std::int32_t id) {
  return id >= 0 && id <= 3 ? &kStringKinds[id] : nullptr;
}

using Next = std::unique_ptr<TFilter>;

} // namespace

// ---- TNumberObject

TNumberObject::TNumberObject(std::int32_t id, TSettingsStore& settings) : TDescriptionObject(id) {
  const NumberKind* kind = numberKind(id);
  // An unknown id has no default and no settings name, so there is nothing to recall. The id must
  // already be set by the base constructor, since the field list derives the settings name from
  // it.
  if (kind) {
    value = kind->defaultValue;
    recall(settings);
  }
}

// One template serves the mutable and the const list, so the two cannot drift apart. The settings
// name is looked up when the list is built; a list made before the id changes keeps the name of
// the old id.
template <class Self> TFieldListOf<Self> numberFields(Self& self) {
  const NumberKind* kind = numberKind(self.id);
  // Files of version 1 hold two texts after the id.
  return {{.value = &self.id, .skippedTextsBelow = 2},
          {&self.value, "numberField", kind ? kind->registryEntry : ""}};
}

TFieldList TNumberObject::fields() {
  return numberFields(*this);
}

TConstFieldList TNumberObject::fields() const {
  return numberFields(*this);
}

void TNumberObject::showInEditor(TEditorPage& page) {
  const NumberKind* kind = numberKind(id);
  // While this flag is up, hasChanged() reports false, so half-filled controls are not taken for
  // edits by the user. It is lowered only after the last control is written.
  filling = true;
  page.setText("numberLabel", kind ? kind->fieldName : "");
  showFields(page);
  page.setHint("numberField", kind ? kind->fieldHint : "");
  page.setText("numberPanelDescription", description());
  filling = false;
  page.activatePage(pageName());
}

std::string TNumberObject::title() const {
  std::string n = std::to_string(value);
  // The cases follow the order of the number table. With id 2 and value 80 the caption is "Word
  // wrap (column width 80)".
  switch (id) {
  case 0:
    return "Convert Tabs to Spaces (" + n + ")";
  case 1:
    return "Convert Spaces to Tabs (" + n + ")";
  case 2:
    return "Word wrap (column width " + n + ")";
  case 3:
    return "Pad to width of " + n;
  case 4:
    return "Centre in width of " + n;
  case 5:
    return "Right justify to width of " + n;
  default:
    return "<error>";
  }
}

std::string TNumberObject::description() const {
  switch (id) {
  case 0:
    return "Expands tabs out into the equivalent number of spaces, \r\nusually 8. This filter is "
           "used to make files easier to process with \r\nprograms that support differing tab "
           "sizes\r\n\r\nThis filter may increase the size of a file";
  case 1:
    return "Reduces spaces into the appropriate number of tabs. There are usually 8 spaces per "
           "tab. This filter is used to make files smaller";
  case 2:
    return "This filter reformats text that is wider than the specified column width. Use it when "
           "text has been formatted without line feeds.\r\n\r\nThe line feed added by this filter "
           "is a DOS CR/LF pair, so you may need to follow it with a Convert End of Lines filter";
  case 3:
    return "This filter ensures that all lines are of a uniform length by adding spaces to lines "
           "that are shorter than the given width. Lines longer than this width are ignored";
  case 4:
    return "This filter centres text in a line of the given width by adding spaces at the start "
           "of the line. Lines longer than this width are ignored";
  case 5:
    return "This filter right justifies text in a line of the given width by adding spaces at the "
           "start of the line. Lines longer than this width are ignored";
  default:
    return "<error>";
  }
}

Next TNumberObject::add_filter(Next next, const TChainContext& context) {
  switch (id) {
  case 0:
    return std::make_unique<TTabsToSpaces>(std::move(next), value, context.textMode);
  case 1:
    return std::make_unique<TSpacesToTabs>(std::move(next), value, context.textMode);
  case 2:
    return std::make_unique<TWordWrap>(std::move(next), value, context.textMode);
  default:
    // Ids 3 to 5, the padding, centring and right-justifying kinds, are told apart by the builder,
    // which also receives any unknown id.
    return buildWidthFilter(id, value, std::move(next), context.textMode);
  }
}

// ---- TStringObject

TStringObject::TStringObject(std::int32_t id, TSettingsStore& settings) : TDescriptionObject(id) {
  const StringKind* kind = stringKind(id);
  // The default goes in first so that a stored text can replace it. For id 0 a new entry starts
  // with "> " unless the settings hold another prefix.
  if (kind) {
    text = kind->defaultText;
    recall(settings);
  }
}

// The id comes first because files hold the fields in this order. It has no control and no
// settings name, so taking the page back cannot change the kind of an entry.
template <class Self> TFieldListOf<Self> stringFields(Self& self) {
  const StringKind* kind = stringKind(self.id);
  // Files of version 1 hold two texts after the id.
  return {{.value = &self.id, .skippedTextsBelow = 2},
          {&self.text, "stringField", kind ? kind->registryEntry : ""}};
}

TFieldList TStringObject::fields() {
  return stringFields(*this);
}

TConstFieldList TStringObject::fields() const {
  return stringFields(*this);
}

void TStringObject::showInEditor(TEditorPage& page) {
  const StringKind* kind = stringKind(id);
  // The label and hint depend on the id, because all four kinds share one page. They are set on
  // each showing, or the texts of the kind shown before would remain.
  filling = true;
  page.setText("stringLabel", kind ? kind->fieldName : "");
  showFields(page);
  page.setHint("stringField", kind ? kind->fieldHint : "");
  page.setText("stringPanelDescription", description());
  filling = false;
  page.activatePage(pageName());
}

std::string TStringObject::title() const {
  const StringKind* kind = stringKind(id);
  // The text appears in its escape form, as typed, which keeps control characters out of the
  // caption. An unknown id gives an empty caption here, not the "<error>" of the number entries.
  return kind ? kind->caption + text : std::string();
}

std::string TStringObject::description() const {
  const StringKind* kind = stringKind(id);
  return kind ? kind->description : "<error>";
}

Next TStringObject::add_filter(Next next, const TChainContext&) {
  // Adding nothing needs no filter, so an empty text leaves the chain as it was. The id test means
  // that the switch below sees only 0 to 3.
  if (text.empty() || !stringKind(id)) {
    return next;
  }
  // Escapes are resolved once, when the chain is built, so the filters work with the actual bytes.
  std::string plain = unescapeText(text);
  switch (id) {
  case 0:
    // The last argument selects the side: true puts the text at the start of each line, false, as
    // in case 3, at the end.
    return std::make_unique<TAddTextStartOrEndLine>(std::move(next), plain, true);
  case 1:
    return std::make_unique<TAddAtStartOfFile>(std::move(next), plain);
  case 2:
    return std::make_unique<TAddAtEndOfFile>(std::move(next), plain);
  case 3:
    return std::make_unique<TAddTextStartOrEndLine>(std::move(next), plain, false);
  default:
    break;
  }
  return next;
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
  return {{&self.start, "firstLineNumber", "lineNumberStart"},
          {&self.increment, "lineNumberIncrement", "lineNumberInc"}};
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

Next TLineNumberObject::add_filter(Next next, const TChainContext&) {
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

// The first name in each row is the page control and the second the settings name. They differ
// here, and changing a settings name would lose the value remembered under it.
template <class Self> TFieldListOf<Self> deleteColumnsFields(Self& self) {
  return {{&self.method, "locateMethod", "RemoveFromEnd"},
          {&self.param1, "param1", "StartColumn"},
          {&self.param2, "param2", "RemoveColumnWidth"}};
}

TFieldList TDeleteColumnsObject::fields() {
  return deleteColumnsFields(*this);
}

TConstFieldList TDeleteColumnsObject::fields() const {
  return deleteColumnsFields(*this);
}

void TDeleteColumnsObject::showInEditor(TEditorPage& page) {
  filling = true;
  showFields(page);
  // The handler runs after the fields are in their controls, so it sees the new values, and before
  // the flag is lowered, so what it alters does not count as a user's change.
  page.runHandler("columnSpecChanged", false);
  filling = false;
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

Next TDeleteColumnsObject::add_filter(Next next, const TChainContext& context) {
  return buildRemoveColumns(method, param1, param2, std::move(next), context.textMode);
}

// ---- TSearchObject

TSearchObject::TSearchObject(TSettingsStore& settings) {
  recall(settings);
}

// The order is the order in files, so a new field belongs at the end with a `sinceVersion`;
// inserted elsewhere without one, it would shift the reading of older files.
template <class Self> TFieldListOf<Self> searchFields(Self& self) {
  return {{&self.searchString, "searchString", "searchString"},
          {&self.replaceString, "replaceString", "replaceString"},
          {&self.caseMatch, "caseSensitiveMatch", "caseMatch"},
          {&self.wholeWord, "wholeWord", "wholeWord"}};
}

TFieldList TSearchObject::fields() {
  return searchFields(*this);
}

TConstFieldList TSearchObject::fields() const {
  return searchFields(*this);
}

void TSearchObject::showInEditor(TEditorPage& page) {
  filling = true;
  showFields(page);
  // Called once the search text is in its control and while changes are still ignored, so the
  // page's reaction is based on the new entry and not on the one shown before.
  page.runHandler("searchStringChange", false);
  filling = false;
  page.activatePage(pageName());
}

std::string TSearchObject::title() const {
  return "Replace '" + searchString + "' with '" + replaceString + "'";
}

Next TSearchObject::add_filter(Next next, const TChainContext& context) {
  // The test for emptiness is made on the unescaped text, the form the filter would search for.
  // Without a search text the entry drops out of the chain.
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
  return {{&self.convertFrom, "convertFrom", "convertFrom"},
          {&self.fixedLength, "fixedLineLength", "fixedLength"},
          {&self.removeBad, "removeExtraneous", "removeBad"},
          {&self.convertTo, "convertTo", "convertTo"}};
}

TFieldList TEOLObject::fields() {
  return endOfLineFields(*this);
}

TConstFieldList TEOLObject::fields() const {
  return endOfLineFields(*this);
}

void TEOLObject::showInEditor(TEditorPage& page) {
  filling = true;
  showFields(page);
  page.runHandler("EOLdimming", false);
  filling = false;
  page.activatePage(pageName());
}

std::string TEOLObject::title() const {
  static const char* const from[] = {"Unix", "Mac", "DOS", "Auto"};
  static const char* const to[] = {"Unix", "Mac", "DOS", "None"};
  std::string text = "Convert End of Lines - ";
  // Source 4 is outside the name list because its caption carries a length, as in "Fixed (80) to
  // DOS". The range checks keep numbers from a file from indexing past the arrays; an unknown one
  // leaves its part blank.
  if (convertFrom >= 0 && convertFrom <= 3) {
    text += from[convertFrom];
  } else if (convertFrom == 4) {
    text += "Fixed (" + std::to_string(fixedLength) + ")";
  }
  text += " to ";
  if (convertTo >= 0 && convertTo <= 3) {
    text += to[convertTo];
  }
  return text;
}

Next TEOLObject::add_filter(Next next, const TChainContext& context) {
  // A line end outside the four choices only comes from a hand-made file: build nothing.
  static const char* const lineEnds[] = {"\n", "\r", "\r\n", ""};
  if (convertTo < 0 || convertTo > 3) {
    return next;
  }
  // The view points to a string literal, which lives as long as the program, so it cannot dangle
  // once this method returns.
  std::string_view lineEnd = lineEnds[convertTo];
  switch (convertFrom) {
  case 0:
    return std::make_unique<TFromUnixConversion>(std::move(next), lineEnd, removeBad);
  case 1:
    return std::make_unique<TFromMacConversion>(std::move(next), lineEnd, removeBad);
  case 2:
    return std::make_unique<TFromDOSConversion>(std::move(next), lineEnd, removeBad);
  case 3:
    // Automatic detection takes no `removeBad`, so that switch affects only sources 0 to 2. The
    // fixed length likewise matters only to source 4, the one case that also needs the text mode.
    return std::make_unique<TAutoConversion>(std::move(next), lineEnd);
  case 4:
    return std::make_unique<TFromFixedLineLengthConversion>(std::move(next), lineEnd, fixedLength,
                                                            context.textMode);
  default:
    break;
  }
  // Reached only for an unknown source. No case has moved `next` by then, so the chain goes back
  // whole.
  return next;
}

} // namespace tessik
