#include "model/file_program_entries.h"

#include "filters/execute_program.h"
#include "io/split_merge.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "model/line_filter_chain.h"

namespace tessik {

namespace {

using Next = std::unique_ptr<TFilter>;

struct MergeMode {
  const char* registryEntry;
  const char* caption;
  const char* labelCaption;
  const char* editHint;
  const char* browseHint;
};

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

const MergeMode* mergeMode(std::int32_t mode) {
  return mode >= 0 && mode <= 2 ? &kMergeModes[mode] : nullptr;
}

} // namespace

// ---- TMergeObject

TMergeObject::TMergeObject(std::int32_t mode) : mode(mode) {
  fileName = "merge.txt";
  recallFromSettings();
}

std::vector<TListObject::Binding> TMergeObject::bindings() {
  const MergeMode* m = mergeMode(mode);
  return {{"mergeFilename", m ? m->registryEntry : "", &fileName}};
}

void TMergeObject::showInEditor(TEditorPage& page) {
  const MergeMode* m = mergeMode(mode);
  filling = true;
  page.setText("Label7", m ? m->labelCaption : "");
  page.setHint("mergeFilename", m ? m->editHint : "");
  page.setHint("mergeBrowseButton", m ? m->browseHint : "");
  page.setText("mergeFilename", fileName);
  filling = false;
  page.activatePage(pageName());
}

std::string TMergeObject::title() const {
  const MergeMode* m = mergeMode(mode);
  return m ? m->caption + fileName : std::string();
}

Next TMergeObject::add_filter(Next next, const TChainContext&) {
  if (fileName.empty() || !mergeMode(mode)) {
    return next;
  }
  if (mode != 0) {
    return buildLinesFoundIn(mode, fileName, std::move(next));
  }
  return std::make_unique<TMergeFiles>(std::move(next), fileName);
}

void TMergeObject::writeData(TStreamWriter& writer) const {
  writer.writeText(fileName);
  writer.writeInteger(mode);
}

void TMergeObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  fileName = reader.readText();
  mode = fileVersion >= 11 ? reader.readInteger() : 0;
}

// ---- TSplitObject

TSplitObject::TSplitObject() {
  splitSize = 1457664;
  recallFromSettings();
}

std::vector<TListObject::Binding> TSplitObject::bindings() {
  return {{"splitSize", "SplitSize", &splitSize}};
}

std::string TSplitObject::title() const {
  return "Split at " + std::to_string(splitSize) + " bytes";
}

Next TSplitObject::add_filter(Next next, const TChainContext&) {
  return std::make_unique<TSplitFiles>(std::move(next), splitSize);
}

void TSplitObject::writeData(TStreamWriter& writer) const {
  writer.writeInteger(splitSize);
}

void TSplitObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  splitSize = reader.readInteger();
}

// ---- TDuplicateObject

TDuplicateObject::TDuplicateObject(std::int32_t showDuplicates) : showDuplicates(showDuplicates) {
  ignoreCase = true;
  ignoreLeading = 0;
  recallFromSettings();
}

std::vector<TListObject::Binding> TDuplicateObject::bindings() {
  return {{"dupIgnoreCase", "DupIgnoreCase", &ignoreCase},
          {"dupIgnoreLeadingChars", "IgnoreLeading", &ignoreLeading}};
}

bool TDuplicateObject::hasChanged(const TEditorPage& page) const {
  if (filling) {
    return false;
  }
  return page.value("dupIgnoreLeadingChars") != ignoreLeading ||
         page.checked("dupIgnoreCase") != ignoreCase;
}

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

void TDuplicateObject::writeData(TStreamWriter& writer) const {
  writer.writeBool(ignoreCase);
  writer.writeInteger(ignoreLeading);
  writer.writeInteger(showDuplicates);
}

void TDuplicateObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  ignoreCase = reader.readBool();
  ignoreLeading = reader.readInteger();
  showDuplicates = fileVersion >= 12 ? reader.readInteger() : 0;
}

// ---- TExecuteObject

TExecuteObject::TExecuteObject() {
  commandLine = "external_grep.bat -i searchstring";
  programInputFilename = "output.txt";
  programOutputFilename = "input.txt";
  recallFromSettings();
}

std::vector<TListObject::Binding> TExecuteObject::bindings() {
  return {{"commandLine", "ProgramCommandLine", &commandLine},
          {"programInputFilename", "ProgramInputFilename", &programInputFilename},
          {"programOutputFilename", "ProgramOutputFilename", &programOutputFilename}};
}

std::string TExecuteObject::title() const {
  return "Execute " + commandLine;
}

Next TExecuteObject::add_filter(Next next, const TChainContext&) {
  return std::make_unique<TExecuteProgram>(std::move(next), programInputFilename,
                                           programOutputFilename, commandLine);
}

void TExecuteObject::writeData(TStreamWriter& writer) const {
  writer.writeText(commandLine);
  writer.writeText(programInputFilename);
  writer.writeText(programOutputFilename);
}

void TExecuteObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  commandLine = reader.readText();
  if (fileVersion < 13) {
    commandLine += ' ';
    commandLine += reader.readText();
  }
  programInputFilename = reader.readText();
  programOutputFilename = reader.readText();
}

// ---- TCommentObject

TCommentObject::TCommentObject() {
  listText = "Comment";
  comment = "Enter your comments here";
  recallFromSettings();
}

std::vector<TListObject::Binding> TCommentObject::bindings() {
  return {{"commentFilterListText", "CommentFilterListText", &listText},
          {"commentFilterComments", "CommentFilterComment", &comment}};
}

void TCommentObject::writeData(TStreamWriter& writer) const {
  writer.writeText(listText);
  writer.writeText(comment);
}

void TCommentObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  listText = reader.readText();
  comment = reader.readText();
}

// ---- TInsertColumnObject

TInsertColumnObject::TInsertColumnObject() {
  insertPos = 0;
  insertStr.clear();
  recallFromSettings();
}

std::vector<TListObject::Binding> TInsertColumnObject::bindings() {
  return {{"insertPos", "insertPos", &insertPos}, {"insertStr", "insertStr", &insertStr}};
}

void TInsertColumnObject::showInEditor(TEditorPage& page) {
  filling = true;
  page.setSpinValue(pageName(), "insertPos", insertPos);
  page.setHint("insertPos", "Where to insert the column. 0 and negative values count from the "
                            "end of the line backwards");
  page.setText("insertStr", insertStr);
  filling = false;
  page.activatePage(pageName());
}

std::string TInsertColumnObject::title() const {
  return "Insert column " + std::to_string(insertPos) + " '" + insertStr + "'";
}

Next TInsertColumnObject::add_filter(Next next, const TChainContext& context) {
  if (insertStr.empty()) {
    return next;
  }
  return buildInsertColumn(insertPos, insertStr, std::move(next), context.textMode);
}

void TInsertColumnObject::writeData(TStreamWriter& writer) const {
  writer.writeInteger(insertPos);
  writer.writeText(insertStr);
}

void TInsertColumnObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  insertPos = reader.readInteger();
  insertStr = reader.readText();
}

} // namespace tessik
