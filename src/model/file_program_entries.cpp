/*
 * Builds the list entries that merge, compare, split, drop duplicates, run a program, hold a note
 * or insert a column. Constructors set their defaults and call recall() last, so a default stands
 * only where nothing else is put in its place. For each class one template lists the fields for
 * both the mutable and the const fields(), which keeps the two lists identical. The chain is built
 * from its end: add_filter takes the filter that follows and returns a new one holding it, or
 * hands `next` back when the entry has nothing to do.
 */
#include "model/file_program_entries.h"

#include "filters/execute_program.h"
#include "io/split_merge.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "model/line_filter_chain.h"

namespace tessik {

namespace {

using Next = std::unique_ptr<TFilter>;

// The texts that differ between the modes of a merge entry. registryEntry is the remembered name,
// one per mode, so that the modes do not overwrite each other's file name.
struct MergeMode {
  const char* registryEntry;
  const char* caption;
  const char* labelCaption;
  const char* editHint;
  const char* browseHint;
};

// Indexed by `mode`, which is also a stored field, so the order must stay: moving a row would give
// saved lists another meaning.
const MergeMode kMergeModes[] = {
    {"mergeFilename", "Merge into ", "&Merge files to",
     "Join all input files together and output to this single file",
     "Select the file to merge into"},
    {"OnlyShowLinesFoundIn", "Only show lines found in ", "&Only show lines found in",
     "Only allow the lines found in this file", "Select the file that defines the required lines"},
    {"RemoveLinesFoundIn", "Remove lines found in ", "&Remove lines found in",
     "Remove all matching lines found in this file",
     "Select the file that lists the unwanted lines"},
};

// Null for a mode outside the table, such as -1 or 3; callers test for that before using the
// texts. The upper bound 2 has to grow together with kMergeModes.
const MergeMode* mergeMode(std::int32_t mode) {
  return mode >= 0 && mode <= 2 ? &kMergeModes[mode] : nullptr;
}

} // namespace

// ---- TMergeObject

TMergeObject::TMergeObject(std::int32_t mode, TSettingsStore& settings) : mode(mode) {
  fileName = "merge.txt";
  // `mode` is set in the initializer list, ahead of this call, because the field list picks the
  // remembered name by mode: mode 1 uses "OnlyShowLinesFoundIn".
  recall(settings);
}

// `mode` has no control and no remembered name: the constructor argument or the file decides it.
// An unknown mode gives the file name an empty remembered name.
template <class Self> TFieldListOf<Self> mergeFields(Self& self) {
  const MergeMode* m = mergeMode(self.mode);
  return {{&self.fileName, "mergeFilename", m ? m->registryEntry : ""},
          {.value = &self.mode, .sinceVersion = 11}};
}

TFieldList TMergeObject::fields() {
  return mergeFields(*this);
}

TConstFieldList TMergeObject::fields() const {
  return mergeFields(*this);
}

void TMergeObject::showInEditor(TEditorPage& page) {
  const MergeMode* m = mergeMode(mode);
  // `filling` is true only while the controls are written and false again before the page is
  // activated.
  filling = true;
  // The modes share one page, so its label and hints are written each time; otherwise the texts of
  // the mode shown before would stay.
  page.setText("Label7", m ? m->labelCaption : "");
  page.setHint("mergeFilename", m ? m->editHint : "");
  page.setHint("mergeBrowseButton", m ? m->browseHint : "");
  showFields(page);
  filling = false;
  page.activatePage(pageName());
}

std::string TMergeObject::title() const {
  const MergeMode* m = mergeMode(mode);
  return m ? m->caption + fileName : std::string();
}

// Without a file name or with an unknown mode the entry adds no step and the chain stays as it
// was. Mode 0 writes to the file, while 1 and 2 share one builder that is told which of them
// applies.
Next TMergeObject::add_filter(Next next, const TChainContext&) {
  if (fileName.empty() || !mergeMode(mode)) {
    return next;
  }
  if (mode != 0) {
    return buildLinesFoundIn(mode, fileName, std::move(next));
  }
  return std::make_unique<TMergeFiles>(std::move(next), fileName);
}

// ---- TSplitObject

TSplitObject::TSplitObject(TSettingsStore& settings) {
  splitSize = 1457664;
  recall(settings);
}

// The positional values are the member, the page control and the remembered name, in the order
// that executeFields spells out.
template <class Self> TFieldListOf<Self> splitFields(Self& self) {
  return {{&self.splitSize, "splitSize", "SplitSize"}};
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

Next TSplitObject::add_filter(Next next, const TChainContext&) {
  return std::make_unique<TSplitFiles>(std::move(next), splitSize);
}

// ---- TDuplicateObject

TDuplicateObject::TDuplicateObject(std::int32_t showDuplicates, TSettingsStore& settings)
    : showDuplicates(showDuplicates) {
  ignoreCase = true;
  ignoreLeading = 0;
  recall(settings);
}

// showDuplicates has no control on the page; it is fixed when the entry is made or read.
template <class Self> TFieldListOf<Self> duplicateFields(Self& self) {
  return {{&self.ignoreCase, "dupIgnoreCase", "DupIgnoreCase"},
          {&self.ignoreLeading, "dupIgnoreLeadingChars", "IgnoreLeading"},
          {.value = &self.showDuplicates, .sinceVersion = 12}};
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

Next TDuplicateObject::add_filter(Next next, const TChainContext& context) {
  return buildDuplicateLines(showDuplicates != 0, ignoreCase, ignoreLeading, std::move(next),
                             context.textMode);
}

// ---- TExecuteObject

TExecuteObject::TExecuteObject(TSettingsStore& settings) {
  commandLine = "external_grep.bat -i searchstring";
  // The names are seen from this step: output.txt is what the program writes and this step takes
  // in, input.txt is what this step writes for the program.
  programInputFilename = "output.txt";
  programOutputFilename = "input.txt";
  recall(settings);
}

template <class Self> TFieldListOf<Self> executeFields(Self& self) {
  // Files before version 13 hold the program and its arguments as two texts.
  return {{.value = &self.commandLine,
           .control = "commandLine",
           .remembered = "ProgramCommandLine",
           .joinedTextBelow = 13},
          {&self.programInputFilename, "programInputFilename", "ProgramInputFilename"},
          {&self.programOutputFilename, "programOutputFilename", "ProgramOutputFilename"}};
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

Next TExecuteObject::add_filter(Next next, const TChainContext&) {
  return std::make_unique<TExecuteProgram>(std::move(next), programInputFilename,
                                           programOutputFilename, commandLine);
}

// ---- TCommentObject

TCommentObject::TCommentObject(TSettingsStore& settings) {
  listText = "Comment";
  comment = "Enter your comments here";
  recall(settings);
}

// title() returns listText alone, so a change to `comment` does not alter the row's text.
template <class Self> TFieldListOf<Self> commentFields(Self& self) {
  return {{&self.listText, "commentFilterListText", "CommentFilterListText"},
          {&self.comment, "commentFilterComments", "CommentFilterComment"}};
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
  return {{&self.insertPos, "insertPos", "insertPos"}, {&self.insertStr, "insertStr", "insertStr"}};
}

TFieldList TInsertColumnObject::fields() {
  return insertColumnFields(*this);
}

TConstFieldList TInsertColumnObject::fields() const {
  return insertColumnFields(*this);
}

void TInsertColumnObject::showInEditor(TEditorPage& page) {
  filling = true;
  showFields(page);
  page.setHint("insertPos", "Where to insert the column. 0 and negative values count from the "
                            "end of the line backwards");
  filling = false;
  page.activatePage(pageName());
}

// The quotes keep spaces at the ends of the text visible, as in "Insert column 5 'ab '".
std::string TInsertColumnObject::title() const {
  return "Insert column " + std::to_string(insertPos) + " '" + insertStr + "'";
}

Next TInsertColumnObject::add_filter(Next next, const TChainContext& context) {
  // An empty column would leave the lines as they are, so no filter is built. insertPos is not
  // tested, since 0 and negative values are valid positions.
  if (insertStr.empty()) {
    return next;
  }
  return buildInsertColumn(insertPos, insertStr, std::move(next), context.textMode);
}

} // namespace tessik
