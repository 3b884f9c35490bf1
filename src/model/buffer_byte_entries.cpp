#include "model/buffer_byte_entries.h"

#include "filters/byte_filters.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "model/line_filter_chain.h"

namespace tessik {

namespace {
using Next = std::unique_ptr<TFilter>;
} // namespace

// ---- THeadTailObject

THeadTailObject::THeadTailObject() {
  exclude = 0;
  count = 10;
  countChars = 0;
  fromEnd = 0;
  recallFromSettings();
}

std::vector<TListObject::Binding> THeadTailObject::bindings() {
  return {{"includeOrExclude", "HeadInclude", &exclude},
          {"linesOrBytesCount", "HeadCount", &count},
          {"linesOrBytes", "HeadLines", &countChars},
          {"StartOrEndOfFile", "HeadStart", &fromEnd}};
}

std::string THeadTailObject::title() const {
  std::string text = exclude != 0 ? "Exclude " : "Include ";
  text += std::to_string(count);
  text += countChars != 0 ? " chars " : " lines ";
  text += fromEnd != 0 ? "from end of file" : "from start of file";
  return text;
}

Next THeadTailObject::add_filter(Next next, const TChainContext&) {
  bool include = exclude == 0;
  if (fromEnd == 0) {
    if (countChars == 0) {
      return buildLinesFromStart(count, include, std::move(next));
    }
    return std::make_unique<TIncludeExcludeBytesFromStart>(std::move(next), count, include);
  }
  if (countChars == 0) {
    return buildLinesFromEnd(count, include, std::move(next));
  }
  return std::make_unique<TIncludeExcludeBytesFromEnd>(std::move(next), count, include);
}

void THeadTailObject::writeData(TStreamWriter& writer) const {
  writer.writeInteger(exclude);
  writer.writeInteger(count);
  writer.writeInteger(countChars);
  writer.writeInteger(fromEnd);
}

void THeadTailObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  exclude = reader.readInteger();
  count = reader.readInteger();
  countChars = reader.readInteger();
  fromEnd = reader.readInteger();
}

// ---- TSortObject

TSortObject::TSortObject() {
  recallFromSettings();
}

std::vector<TListObject::Binding> TSortObject::bindings() {
  return {{"sortAllowDuplicates", "SortincludeDuplicates", &removeDuplicates},
          {"sortReverseOrder", "SortreverseOrder", &reverseOrder}};
}

std::string TSortObject::title() const {
  std::string text = "Sort in ";
  text += reverseOrder ? "reverse order" : "normal order";
  if (removeDuplicates) {
    text += ", remove duplicates";
  }
  return text;
}

Next TSortObject::add_filter(Next next, const TChainContext& context) {
  return buildSortLines(reverseOrder, removeDuplicates, std::move(next), context.textMode);
}

void TSortObject::writeData(TStreamWriter& writer) const {
  writer.writeBool(removeDuplicates);
  writer.writeBool(reverseOrder);
}

void TSortObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  removeDuplicates = reader.readBool();
  reverseOrder = reader.readBool();
}

// ---- TMathsObject

TMathsObject::TMathsObject() {
  recallFromSettings();
}

std::vector<TListObject::Binding> TMathsObject::bindings() {
  return {{"mathsOperation", "mathsOperation", &operation},
          {"mathsOperand", "mathsOperand", &operand}};
}

void TMathsObject::showInEditor(TEditorPage& page) {
  filling = true;
  showBindings(page);
  page.runHandler("mathsOperationChange", false);
  filling = false;
  page.activatePage(pageName());
}

std::string TMathsObject::title() const {
  static const char* const symbols[] = {
      "+",  "-",   "*",          "Div",         "Mod",         "Xor",         "And",
      "Or", "Not", "Shift left", "Shift right", "Rotate left", "Rotate right"};
  std::string text = "Char maths: ";
  if (operation >= 0 && operation <= 12) {
    text += symbols[operation];
  }
  if (operation != 8) {
    text += ' ';
    text += std::to_string(operand);
  }
  return text;
}

Next TMathsObject::add_filter(Next next, const TChainContext&) {
  return std::make_unique<TMathsOperation>(std::move(next), operation, operand);
}

void TMathsObject::writeData(TStreamWriter& writer) const {
  writer.writeInteger(operation);
  writer.writeInteger(operand);
}

void TMathsObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  operation = reader.readInteger();
  operand = reader.readInteger();
}

} // namespace tessik
