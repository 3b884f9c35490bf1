#include "model/buffer_byte_entries.h"

#include "filters/byte_filters.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "model/line_filter_chain.h"

namespace tessik {

namespace {

using Next = std::unique_ptr<TFilter>;

// The names of the head and tail choices, and of the thirteen operations, by their numbers.
constexpr std::string_view kHeadTailActions[] = {"include", "exclude"};
constexpr std::string_view kHeadTailUnits[] = {"lines", "characters"};
constexpr std::string_view kHeadTailEnds[] = {"start", "end"};
constexpr std::string_view kMathsOperations[] = {
    "plus", "minus", "times",      "div",         "mod",         "xor",         "and",
    "or",   "not",   "shift-left", "shift-right", "rotate-left", "rotate-right"};

std::vector<ControlLayout> headTailControls() {
  return {ControlLayout::radioGroup("includeOrExclude", "", {"Include", "Exclude"}),
          ControlLayout::spinEdit("linesOrBytesCount"),
          ControlLayout::radioGroup("linesOrBytes", "", {"lines", "characters"}),
          ControlLayout::radioGroup("StartOrEndOfFile", "",
                                    {"from start of file", "from end of file"})};
}

std::vector<ControlLayout> mathsControls() {
  return {ControlLayout::comboBox("mathsOperation",
                                  {"+ (Plus)", "- (Minus)", "* (Times)", "Div (Integer division)",
                                   "Mod (Integer remainder)", "Xor", "And", "Or", "Not (invert)",
                                   "Shift left (discard)", "Shift right (discard)", "Rotate left",
                                   "Rotate right"}),
          ControlLayout::spinEdit("mathsOperand"), ControlLayout::label("operandBases")};
}

std::vector<ControlLayout> sortControls() {
  return {ControlLayout::checkBox("sortAllowDuplicates", "&Remove duplicate lines"),
          ControlLayout::checkBox("sortReverseOrder", "Re&verse sort order")};
}

constexpr TPageDefinition kHeadTailPages[] = {{"headtail", headTailControls}};
constexpr TPageDefinition kMathsPages[] = {{"maths", mathsControls}};
constexpr TPageDefinition kSortPages[] = {{"sort", sortControls}};

} // namespace

const TEntryKind THeadTailObject::entryKind = {
    .name = "head-tail",
    .className = "THeadTailObject",
    .propertyName = "HeadTailObject",
    .pages = kHeadTailPages,
    .readFromFile = readFromFile<THeadTailObject>,
    .makeNew = makeNew<THeadTailObject>,
};

const TEntryKind TSortObject::entryKind = {
    .name = "sort",
    .className = "TSortObject",
    .propertyName = "SortObject",
    .pages = kSortPages,
    .readFromFile = readFromFile<TSortObject>,
    .makeNew = makeNew<TSortObject>,
};

const TEntryKind TMathsObject::entryKind = {
    .name = "character-maths",
    .className = "TMathsObject",
    .propertyName = "MathsObject",
    .pages = kMathsPages,
    .readFromFile = readFromFile<TMathsObject>,
    .makeNew = makeNew<TMathsObject>,
};

// ---- THeadTailObject

THeadTailObject::THeadTailObject(TSettingsStore& settings) {
  exclude = 0;
  count = 10;
  countsCharacters = 0;
  fromEnd = 0;
  recall(settings);
}

template <class Self> TFieldListOf<Self> headTailFields(Self& self) {
  return {{.value = &self.exclude,
           .control = "includeOrExclude",
           .remembered = "HeadInclude",
           .name = "action",
           .choices = kHeadTailActions},
          {.value = &self.count,
           .control = "linesOrBytesCount",
           .remembered = "HeadCount",
           .range = TValueRange{1, 1000000},
           .name = "count"},
          {.value = &self.countsCharacters,
           .control = "linesOrBytes",
           .remembered = "HeadLines",
           .name = "unit",
           .choices = kHeadTailUnits},
          {.value = &self.fromEnd,
           .control = "StartOrEndOfFile",
           .remembered = "HeadStart",
           .name = "from",
           .choices = kHeadTailEnds}};
}

TFieldList THeadTailObject::fields() {
  return headTailFields(*this);
}

TConstFieldList THeadTailObject::fields() const {
  return headTailFields(*this);
}

std::string THeadTailObject::title() const {
  std::string text = exclude != 0 ? "Exclude " : "Include ";
  text += std::to_string(count);
  text += countsCharacters != 0 ? " chars " : " lines ";
  text += fromEnd != 0 ? "from end of file" : "from start of file";
  return text;
}

Next THeadTailObject::buildFilters(Next next, const TChainContext&) {
  bool include = exclude == 0;
  if (fromEnd == 0) {
    if (countsCharacters == 0) {
      return buildLinesFromStart(count, include, std::move(next));
    }
    return std::make_unique<TIncludeExcludeBytesFromStart>(std::move(next), count, include);
  }
  if (countsCharacters == 0) {
    return buildLinesFromEnd(count, include, std::move(next));
  }
  return std::make_unique<TIncludeExcludeBytesFromEnd>(std::move(next), count, include);
}

// ---- TSortObject

TSortObject::TSortObject(TSettingsStore& settings) {
  recall(settings);
}

template <class Self> TFieldListOf<Self> sortFields(Self& self) {
  return {{.value = &self.removeDuplicates,
           .control = "sortAllowDuplicates",
           .remembered = "SortincludeDuplicates",
           .name = "remove-duplicates"},
          {.value = &self.reverseOrder,
           .control = "sortReverseOrder",
           .remembered = "SortreverseOrder",
           .name = "reverse"}};
}

TFieldList TSortObject::fields() {
  return sortFields(*this);
}

TConstFieldList TSortObject::fields() const {
  return sortFields(*this);
}

std::string TSortObject::title() const {
  std::string text = "Sort in ";
  text += reverseOrder ? "reverse order" : "normal order";
  if (removeDuplicates) {
    text += ", remove duplicates";
  }
  return text;
}

Next TSortObject::buildFilters(Next next, const TChainContext& context) {
  return buildSortLines(reverseOrder, removeDuplicates, std::move(next), context.textMode,
                        context.sortMegabytes);
}

// ---- TMathsObject

TMathsObject::TMathsObject(TSettingsStore& settings) {
  recall(settings);
}

template <class Self> TFieldListOf<Self> mathsFields(Self& self) {
  return {{.value = &self.operation,
           .control = "mathsOperation",
           .remembered = "mathsOperation",
           .name = "operation",
           .choices = kMathsOperations},
          {.value = &self.operand,
           .control = "mathsOperand",
           .remembered = "mathsOperand",
           .range = TValueRange{0, 255},
           .name = "operand"}};
}

TFieldList TMathsObject::fields() {
  return mathsFields(*this);
}

TConstFieldList TMathsObject::fields() const {
  return mathsFields(*this);
}

void TMathsObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  showFields(page);
  page.runHandler("mathsOperationChange", false);
  fillingPage = false;
  page.activatePage(pageName());
}

std::string TMathsObject::title() const {
  static const char* const symbols[] = {
      "+",  "-",   "*",          "Div",         "Mod",         "Xor",         "And",
      "Or", "Not", "Shift left", "Shift right", "Rotate left", "Rotate right"};
  std::string text = "Char maths: ";
  // The table is indexed by operation, 0 to 12, so a new entry needs this bound raised too; a
  // number outside it gets no symbol.
  if (operation >= 0 && operation <= 12) {
    text += symbols[operation];
  }
  // Operation 8 is Not, shown without an operand as "Char maths: Not", while operation 0 with
  // operand 5 gives "Char maths: + 5".
  if (operation != 8) {
    text += ' ';
    text += std::to_string(operand);
  }
  return text;
}

Next TMathsObject::buildFilters(Next next, const TChainContext&) {
  return std::make_unique<TMathsOperation>(std::move(next), operation, operand);
}

} // namespace tessik
