#include "model/io_entries.h"

#include "io/clipboard_ends.h"
#include "io/file_input.h"
#include "io/file_output.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "shell/registry.h"

namespace tessik {

namespace {

std::string cutShort(std::string text) {
  if (text.size() > kShortTextLength) {
    text.resize(kShortTextLength);
  }
  return text;
}

} // namespace

TInputObject::TInputObject() {
  promptEachFile = false;
  recursion = true;
  skipBinary = 1; // a binary file converted as text is broken
  inputFromFile = true;
  recallFromSettings();
}

std::vector<TListObject::Binding> TInputObject::bindings() {
  return {{"promptEachfile", "promptEachFile", &promptEachFile},
          {"recurse_subs", "recursion", &recursion},
          {"skipBinary", "skipBinary", &skipBinary},
          {"fileInputRadio", "inputFromFile", &inputFromFile}};
}

void TInputObject::showInEditor(TEditorPage& page) {
  filling = true;
  showBindings(page);
  page.setChecked("clipInputRadio", !inputFromFile);
  page.runHandler("setInputFileStatus", inputFromFile);
  filling = false;
  page.activatePage(pageName());
}

std::string TInputObject::title() const {
  if (!inputFromFile) {
    return "<clipboard input>";
  }
  std::string text = "<file input:";
  if (promptEachFile) {
    text += "confirm,";
  }
  if (recursion) {
    text += "recurse,";
  }
  switch (skipBinary) {
  case 0:
    text += "include binary";
    break;
  case 1:
    text += "skip binary";
    break;
  case 2:
    text += "confirm binary";
    break;
  default:
    break;
  }
  return text + ">";
}

std::unique_ptr<TFilter> TInputObject::add_filter(std::unique_ptr<TFilter> next,
                                                  const TChainContext& context) {
  if (!inputFromFile) {
    return std::make_unique<TClipboardInput>(std::move(next));
  }
  return std::make_unique<TFileInput>(std::move(next), context.fileList, promptEachFile, recursion,
                                      skipBinary);
}

void TInputObject::writeData(TStreamWriter& writer) const {
  writer.writeBool(promptEachFile);
  writer.writeBool(recursion);
  writer.writeInteger(skipBinary);
  writer.writeBool(inputFromFile);
}

void TInputObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  promptEachFile = reader.readBool();
  recursion = reader.readBool();
  skipBinary = reader.readInteger();
  inputFromFile = fileVersion >= 8 ? reader.readBool() : true;
}

TOutputObject::TOutputObject() {
  testMode = true;
  retainDate = true;
  outputToFile = true;
  changeExtension = false;
  newExtension = ".txt";
  changeBaseDir = false;
  newBaseDir = defaultNewBaseDir();
  recallFromSettings();
}

std::vector<TListObject::Binding> TOutputObject::bindings() {
  return {{"testMode", "testMode", &testMode},
          {"retainDateTime", "retainDate", &retainDate},
          {"outputToFileRadio", "outputToFile", &outputToFile},
          {"changeExtension", "changeExtension", &changeExtension},
          {"newExtension", "newExtension", &newExtension, kShortTextLength},
          {"changeBaseDir", "changeBaseDir", &changeBaseDir},
          {"newBaseDir", "newBaseDir", &newBaseDir, kShortTextLength}};
}

void TOutputObject::showInEditor(TEditorPage& page) {
  filling = true;
  page.setChecked("testMode", testMode);
  page.setChecked("retainDateTime", retainDate);
  page.setChecked("outputToFileRadio", outputToFile);
  page.setChecked("outputToClipRadio", !outputToFile);
  page.runHandler("setOutputFileStatus", outputToFile);
  page.setChecked("changeExtension", changeExtension);
  page.setText("newExtension", newExtension);
  page.runHandler("changeExtensionClick", changeExtension);
  page.setChecked("changeBaseDir", changeBaseDir);
  page.setText("newBaseDir", newBaseDir);
  page.runHandler("changeBaseDirClick", changeBaseDir);
  filling = false;
  page.activatePage(pageName());
}

std::string TOutputObject::title() const {
  if (!outputToFile) {
    return "<clipboard output>";
  }
  std::string text = "<file output:";
  if (testMode) {
    text += "test mode,";
  }
  if (retainDate) {
    text += "retain date,";
  }
  if (changeExtension) {
    text += "new extension " + newExtension + ",";
  }
  if (changeBaseDir) {
    text += "new base dir " + newBaseDir + ",";
  }
  text.back() = '>';
  return text;
}

std::unique_ptr<TFilter> TOutputObject::add_filter(std::unique_ptr<TFilter> next,
                                                   const TChainContext&) {
  if (!outputToFile) {
    return std::make_unique<TClipboardOutput>(std::move(next));
  }
  return std::make_unique<TFileOutput>(std::move(next), testMode, retainDate, changeExtension,
                                       newExtension, changeBaseDir, newBaseDir);
}

void TOutputObject::writeData(TStreamWriter& writer) const {
  writer.writeBool(testMode);
  writer.writeBool(retainDate);
  writer.writeBool(outputToFile);
  writer.writeBool(changeExtension);
  writer.writeText(newExtension);
  writer.writeBool(changeBaseDir);
  writer.writeText(newBaseDir);
}

void TOutputObject::readData(TStreamReader& reader, int fileVersion) {
  TListObject::readData(reader, fileVersion);
  testMode = reader.readBool();
  retainDate = reader.readBool();
  outputToFile = fileVersion >= 8 ? reader.readBool() : true;
  if (fileVersion >= 9) {
    changeExtension = reader.readBool();
    newExtension = cutShort(reader.readText());
  } else {
    changeExtension = false;
    newExtension = ".txt";
  }
  if (fileVersion >= 10) {
    changeBaseDir = reader.readBool();
    newBaseDir = cutShort(reader.readText());
  } else {
    changeBaseDir = false;
    newBaseDir = defaultNewBaseDir();
  }
}

} // namespace tessik
