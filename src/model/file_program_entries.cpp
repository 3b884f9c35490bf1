#include "model/file_program_entries.h"

#include "filters/buffered_line_filters.h"
#include "filters/execute_program.h"
#include "io/split_merge.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "model/line_filter_chain.h"

#include <cstdint>

namespace tessik {

namespace {

using Next = std::unique_ptr<TFilter>;

Next mergeInto(Next next, const std::string& fileName) {
  return std::make_unique<TMergeFiles>(std::move(next), fileName);
}
template <class F> Next linesFoundIn(Next next, const std::string& fileName) {
  return std::make_unique<F>(std::move(next), fileName);
}

struct MergeMode {
  std::string_view name;
  std::string_view registryEntry;
  std::string_view caption;
  std::string_view labelCaption;
  std::string_view editHint;
  std::string_view browseHint;
  Next (*build)(Next next, const std::string& fileName);
};

const MergeMode kMergeModes[] = {
    {"merge-files", "mergeFilename", "Merge into ", "&Merge files to",
     "Join all input files together and output to this single file",
     "Select the file to merge into", mergeInto},
    {"only-lines-in-file", "OnlyShowLinesFoundIn", "Only show lines found in ",
     "&Only show lines found in", "Only allow the lines found in this file",
     "Select the file that defines the required lines", linesFoundIn<TOnlyShowLinesFoundIn>},
    {"remove-lines-in-file", "RemoveLinesFoundIn", "Remove lines found in ",
     "&Remove lines found in", "Remove all matching lines found in this file",
     "Select the file that lists the unwanted lines", linesFoundIn<TRemoveLinesFoundIn>},
};

const MergeMode* mergeMode(std::int32_t mode) {
  return variantRow(kMergeModes, mode);
}

std::vector<TEntryVariant> duplicateVariants() {
  return {{0, "remove-duplicate-lines"}, {1, "only-duplicate-lines"}};
}

// ---- The pages

std::vector<ControlLayout> mergeControls() {
  return {ControlLayout::label("Label7"), ControlLayout::edit("mergeFilename"),
          ControlLayout::button("mergeBrowseButton", "...")};
}

std::vector<ControlLayout> splitControls() {
  return {ControlLayout::spinEdit("splitSize", 1024),
          ControlLayout::comboBox("commonSplitSizes", {"Choose a common size", "360 Kb", "720 Kb",
                                                       "1.2 Mb", "1.44 Mb", "2.88 Mb"})};
}

std::vector<ControlLayout> duplicateControls() {
  return {ControlLayout::checkBox("dupIgnoreCase", "&Ignore case"),
          ControlLayout::spinEdit("dupIgnoreLeadingChars")};
}

// The browse buttons' order is their tag (1 to 3), which tells the window which edit to fill.
std::vector<ControlLayout> executeControls() {
  return {ControlLayout::edit("commandLine", "&Command line"),
          ControlLayout::button("commandLineBrowse", "..."),
          ControlLayout::edit("programOutputFilename", "Program's &Input filename"),
          ControlLayout::button("programOutputFilenameBrowse", "..."),
          ControlLayout::edit("programInputFilename", "Program's &Output filename"),
          ControlLayout::button("programInputFilenameBrowse", "...")};
}

std::vector<ControlLayout> commentControls() {
  return {ControlLayout::edit("commentFilterListText", "&Display in filter list"),
          ControlLayout::memo("commentFilterComments", false),
          ControlLayout::button("commentFilterClearButton", "Clear")};
}

std::vector<ControlLayout> insertColumnControls() {
  return {ControlLayout::edit("insertStr"), ControlLayout::spinEdit("insertPos"),
          ControlLayout::button("BitBtn4", "Clear")};
}

constexpr TPageDefinition kMergePages[] = {{"merge", mergeControls}};
constexpr TPageDefinition kSplitPages[] = {{"split", splitControls}};
constexpr TPageDefinition kDuplicatePages[] = {{"duplicatelines", duplicateControls}};
constexpr TPageDefinition kExecutePages[] = {{"execute", executeControls}};
constexpr TPageDefinition kCommentPages[] = {{"comment", commentControls}};
constexpr TPageDefinition kInsertColumnPages[] = {{"insertcolumn", insertColumnControls}};

} // namespace

const TEntryKind TMergeObject::entryKind = {
    .name = "merge",
    .className = "TMergeObject",
    .propertyName = "MergeObject",
    .pages = kMergePages,
    .readFromFile = readFromFile<TMergeObject>,
    .makeNew = makeVariant<TMergeObject>,
    .variants = [] { return variantsOf(kMergeModes); },
};

const TEntryKind TSplitObject::entryKind = {
    .name = "split",
    .className = "TSplitObject",
    .propertyName = "SplitObject",
    .pages = kSplitPages,
    .readFromFile = readFromFile<TSplitObject>,
    .makeNew = makeNew<TSplitObject>,
};

const TEntryKind TDuplicateObject::entryKind = {
    .name = "duplicate-lines",
    .className = "TDuplicateObject",
    .propertyName = "DuplicateObject",
    .pages = kDuplicatePages,
    .readFromFile = readFromFile<TDuplicateObject>,
    .makeNew = makeVariant<TDuplicateObject>,
    .variants = duplicateVariants,
};

const TEntryKind TExecuteObject::entryKind = {
    .name = "external-program",
    .className = "TExecuteObject",
    .propertyName = "ExecuteObject",
    .pages = kExecutePages,
    .readFromFile = readFromFile<TExecuteObject>,
    .makeNew = makeNew<TExecuteObject>,
};

const TEntryKind TCommentObject::entryKind = {
    .name = "comment",
    .className = "TCommentObject",
    .propertyName = "CommentObject",
    .pages = kCommentPages,
    .readFromFile = readFromFile<TCommentObject>,
    .makeNew = makeNew<TCommentObject>,
};

const TEntryKind TInsertColumnObject::entryKind = {
    .name = "insert-column",
    .className = "TInsertColumnObject",
    .propertyName = "InsertColumnObject",
    .pages = kInsertColumnPages,
    .readFromFile = readFromFile<TInsertColumnObject>,
    .makeNew = makeNew<TInsertColumnObject>,
};

// ---- TMergeObject

TMergeObject::TMergeObject(std::int32_t mode, TSettingsStore& settings) : mode(mode) {
  fileName = "merge.txt";
  // `mode` is set in the initializer list, ahead of this call, because the field list picks the
  // remembered name by mode: mode 1 uses "OnlyShowLinesFoundIn".
  recall(settings);
}

template <class Self> TFieldListOf<Self> mergeFields(Self& self) {
  const MergeMode* m = mergeMode(self.mode);
  return {{.value = &self.fileName,
           .control = "mergeFilename",
           .remembered = m ? m->registryEntry : "",
           .name = "file"},
          {.value = &self.mode, .sinceVersion = 11, .name = "mode", .variant = true}};
}

TFieldList TMergeObject::fields() {
  return mergeFields(*this);
}

TConstFieldList TMergeObject::fields() const {
  return mergeFields(*this);
}

void TMergeObject::showOnPage(TEditorPage& page) {
  const MergeMode* m = mergeMode(mode);
  fillingPage = true;
  page.setText("Label7", m ? m->labelCaption : "");
  page.setHint("mergeFilename", m ? m->editHint : "");
  page.setHint("mergeBrowseButton", m ? m->browseHint : "");
  showFields(page);
  fillingPage = false;
  page.activatePage(pageName());
}

std::string TMergeObject::title() const {
  const MergeMode* m = mergeMode(mode);
  return m ? std::string(m->caption) + fileName : std::string();
}

Next TMergeObject::buildFilters(Next next, const TChainContext&) {
  const MergeMode* m = mergeMode(mode);
  if (fileName.empty() || !m) {
    return next;
  }
  return m->build(std::move(next), fileName);
}

// ---- TSplitObject

TSplitObject::TSplitObject(TSettingsStore& settings) {
  splitSize = 1457664;
  recall(settings);
}

template <class Self> TFieldListOf<Self> splitFields(Self& self) {
  return {{.value = &self.splitSize,
           .control = "splitSize",
           .remembered = "SplitSize",
           .range = TValueRange{1, 100000000, "size"},
           .name = "size"}};
}

TFieldList TSplitObject::fields() {
  return splitFields(*this);
}

TConstFieldList TSplitObject::fields() const {
  return splitFields(*this);
}

std::string TSplitObject::title() const {
  return "Split at " + std::to_string(splitSize) + " bytes";
}

Next TSplitObject::buildFilters(Next next, const TChainContext&) {
  return std::make_unique<TSplitFiles>(std::move(next), splitSize);
}

// ---- TDuplicateObject

TDuplicateObject::TDuplicateObject(std::int32_t showDuplicates, TSettingsStore& settings)
    : showDuplicates(showDuplicates) {
  ignoreCase = true;
  ignoreLeading = 0;
  recall(settings);
}

template <class Self> TFieldListOf<Self> duplicateFields(Self& self) {
  return {{.value = &self.ignoreCase,
           .control = "dupIgnoreCase",
           .remembered = "DupIgnoreCase",
           .name = "ignore-case"},
          {.value = &self.ignoreLeading,
           .control = "dupIgnoreLeadingChars",
           .remembered = "IgnoreLeading",
           .range = TValueRange{0, 10000},
           .name = "ignore-leading"},
          {.value = &self.showDuplicates, .sinceVersion = 12, .name = "mode", .variant = true}};
}

TFieldList TDuplicateObject::fields() {
  return duplicateFields(*this);
}

TConstFieldList TDuplicateObject::fields() const {
  return duplicateFields(*this);
}

// With showDuplicates 0, ignoreCase true and ignoreLeading 5 this gives "Remove duplicate lines,
// ignore case, ignore leading 5". An ignoreLeading of 0 or less is not mentioned.
std::string TDuplicateObject::title() const {
  std::string text = showDuplicates != 0 ? "Only show duplicate lines" : "Remove duplicate lines";
  if (ignoreCase) {
    text += ", ignore case";
  }
  if (ignoreLeading > 0) {
    text += ", ignore leading ";
    text += std::to_string(ignoreLeading);
  }
  return text;
}

Next TDuplicateObject::buildFilters(Next next, const TChainContext& context) {
  return buildDuplicateLines(showDuplicates != 0, ignoreCase, ignoreLeading, std::move(next),
                             context.textMode);
}

// ---- TExecuteObject

TExecuteObject::TExecuteObject(TSettingsStore& settings) {
  commandLine = "external_grep.bat -i searchstring";
  fileFromProgram = "output.txt";
  fileForProgram = "input.txt";
  recall(settings);
}

template <class Self> TFieldListOf<Self> executeFields(Self& self) {
  // Files before version 13 hold the program and its arguments as two texts.
  return {{.value = &self.commandLine,
           .control = "commandLine",
           .remembered = "ProgramCommandLine",
           .joinedTextBelow = 13,
           .name = "command"},
          {.value = &self.fileFromProgram,
           .control = "programInputFilename",
           .remembered = "ProgramInputFilename",
           .name = "from-program"},
          {.value = &self.fileForProgram,
           .control = "programOutputFilename",
           .remembered = "ProgramOutputFilename",
           .name = "to-program"}};
}

TFieldList TExecuteObject::fields() {
  return executeFields(*this);
}

TConstFieldList TExecuteObject::fields() const {
  return executeFields(*this);
}

std::string TExecuteObject::title() const {
  return "Execute " + commandLine;
}

Next TExecuteObject::buildFilters(Next next, const TChainContext&) {
  return std::make_unique<TExecuteProgram>(std::move(next), fileFromProgram, fileForProgram,
                                           commandLine);
}

// ---- TCommentObject

TCommentObject::TCommentObject(TSettingsStore& settings) {
  listText = "Comment";
  comment = "Enter your comments here";
  recall(settings);
}

template <class Self> TFieldListOf<Self> commentFields(Self& self) {
  return {{.value = &self.listText,
           .control = "commentFilterListText",
           .remembered = "CommentFilterListText",
           .name = "caption"},
          {.value = &self.comment,
           .control = "commentFilterComments",
           .remembered = "CommentFilterComment",
           .name = "comment"}};
}

TFieldList TCommentObject::fields() {
  return commentFields(*this);
}

TConstFieldList TCommentObject::fields() const {
  return commentFields(*this);
}

// ---- TInsertColumnObject

TInsertColumnObject::TInsertColumnObject(TSettingsStore& settings) {
  insertPos = 0;
  // An empty text makes add_filter skip the entry, so a new one does nothing until a text is set
  // or recalled.
  insertStr.clear();
  recall(settings);
}

template <class Self> TFieldListOf<Self> insertColumnFields(Self& self) {
  // The position has no limit: 0 and below count from the end of the line.
  return {{.value = &self.insertPos,
           .control = "insertPos",
           .remembered = "insertPos",
           .range = TValueRange{INT32_MIN, INT32_MAX},
           .name = "column"},
          {.value = &self.insertStr,
           .control = "insertStr",
           .remembered = "insertStr",
           .name = "text"}};
}

TFieldList TInsertColumnObject::fields() {
  return insertColumnFields(*this);
}

TConstFieldList TInsertColumnObject::fields() const {
  return insertColumnFields(*this);
}

void TInsertColumnObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  showFields(page);
  page.setHint("insertPos", "Where to insert the column. 0 and negative values count from the "
                            "end of the line backwards");
  fillingPage = false;
  page.activatePage(pageName());
}

// The quotes keep spaces at the ends of the text visible, as in "Insert column 5 'ab '".
std::string TInsertColumnObject::title() const {
  return "Insert column " + std::to_string(insertPos) + " '" + insertStr + "'";
}

Next TInsertColumnObject::buildFilters(Next next, const TChainContext& context) {
  if (insertStr.empty()) {
    return next;
  }
  return buildInsertColumn(insertPos, insertStr, std::move(next), context.textMode);
}

} // namespace tessik
