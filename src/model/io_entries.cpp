#include "model/io_entries.h"

#include "filters/charset_conversion.h"
#include "io/clipboard_ends.h"
#include "io/file_input.h"
#include "io/file_output.h"
#include "model/component_stream.h"
#include "model/editor_page.h"
#include "platform/file_system.h"

namespace tessik {

namespace {

// The names of the binary-file choices and text modes by their numbers, and of the clipboard
// (false) or files (true).
constexpr std::string_view kBinaryChoices[] = {"process", "skip", "ask"};
constexpr std::string_view kTextModeChoices[] = {"windows", "unix", "detect"};
constexpr std::string_view kFilesOrClipboard[] = {"clipboard", "files"};

std::vector<ControlLayout> inputControls() {
  return {ControlLayout::checkBox("promptEachfile", "&Confirm before processing each file"),
          ControlLayout::checkBox("recurse_subs", "&Include subfolders"),
          ControlLayout::radioGroup("skipBinary", " &Binary Files ",
                                    {"Process", "Skip", "Confirm before processing"}),
          ControlLayout::radioButton("fileInputRadio", "&Input from files(s)"),
          ControlLayout::radioButton("clipInputRadio", "Input from &clipboard"),
          ControlLayout::radioGroup("textMode", " &Text ", {"Windows", "Unix", "Detect per file"})};
}

std::vector<ControlLayout> outputControls() {
  return {ControlLayout::checkBox("testMode", "&Test mode (add .tSk to output filename)"),
          ControlLayout::checkBox("retainDateTime", "&Keep original file's date and time"),
          ControlLayout::radioButton("outputToFileRadio", "&Output to file(s)"),
          ControlLayout::radioButton("outputToClipRadio", "Output to &clipboard (merge)"),
          ControlLayout::checkBox("changeExtension", "Change e&xtension to"),
          ControlLayout::edit("newExtension"),
          ControlLayout::checkBox("changeBaseDir", "&Output folder"),
          ControlLayout::edit("newBaseDir"),
          ControlLayout::button("browseBaseDir", "...")};
}

constexpr TPageDefinition kInputPages[] = {{"input", inputControls}};
constexpr TPageDefinition kOutputPages[] = {{"output", outputControls}};

} // namespace

const TEntryKind TInputObject::entryKind = {
    .name = "input",
    .className = "TInputObject",
    .propertyName = "InputObject",
    .pages = kInputPages,
    .readFromFile = readFromFile<TInputObject>,
};

const TEntryKind TOutputObject::entryKind = {
    .name = "output",
    .className = "TOutputObject",
    .propertyName = "OutputObject",
    .pages = kOutputPages,
    .readFromFile = readFromFile<TOutputObject>,
};

// The defaults come before recall, which leaves the fields alone when the settings give nothing.
// The range check comes after it, as a remembered number may lie outside 0 to 2; such a number
// becomes Detect here, but Windows when it comes from a file.
TInputObject::TInputObject(TSettingsStore& settings) {
  promptEachFile = false;
  recursion = true;
  skipBinary = kSkipBinary; // a binary file converted as text is broken
  inputFromFile = true;
  textMode = static_cast<std::int32_t>(TTextMode::Detect);
  recall(settings);
  if (textMode < 0 || textMode > 2)
    textMode = static_cast<std::int32_t>(TTextMode::Detect);
}

TTextMode TInputObject::mode() const {
  return textMode == 1 ? TTextMode::Unix : textMode == 2 ? TTextMode::Detect : TTextMode::Windows;
}

int TInputObject::fileVersionNeeded() const {
  // Must agree with writeData and readData: the mode is written only when it is not Windows and
  // read only from version 14.
  return mode() == TTextMode::Windows ? 13 : 14;
}

// The text mode is on the page and remembered; files carry it after the other fields, only where
// it is not "Windows" (see writeFields).
template <class Self> TFieldListOf<Self> inputFields(Self& self) {
  return {{.value = &self.promptEachFile,
           .control = "promptEachfile",
           .remembered = "promptEachFile",
           .name = "confirm"},
          {.value = &self.recursion,
           .control = "recurse_subs",
           .remembered = "recursion",
           .name = "subfolders"},
          {.value = &self.skipBinary,
           .control = "skipBinary",
           .remembered = "skipBinary",
           .name = "binary",
           .choices = kBinaryChoices},
          {.value = &self.inputFromFile,
           .control = "fileInputRadio",
           .remembered = "inputFromFile",
           .sinceVersion = 8,
           .absent = [] { return TFieldValue(true); },
           .name = "from",
           .choices = kFilesOrClipboard},
          {.value = &self.textMode,
           .control = "textMode",
           .remembered = "textMode",
           .streamed = false,
           .name = "text",
           .choices = kTextModeChoices}};
}

TFieldList TInputObject::fields() {
  return inputFields(*this);
}

TConstFieldList TInputObject::fields() const {
  return inputFields(*this);
}

void TInputObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
  showFields(page);
  page.setChecked("clipInputRadio", !inputFromFile);
  page.runHandler("setInputFileStatus", inputFromFile);
  fillingPage = false;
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
  case kProcessBinary:
    text += "include binary";
    break;
  case kSkipBinary:
    text += "skip binary";
    break;
  case kAskBeforeBinary:
    text += "confirm binary";
    break;
  default:
    break;
  }
  return text + ">";
}

std::unique_ptr<TFilter> TInputObject::buildFilters(std::unique_ptr<TFilter> next,
                                                    const TChainContext& context) {
  return buildInput(std::move(next), context);
}

TDeclaredText TInputObject::declaredText(const TFilter* first) {
  const auto* charset = dynamic_cast<const TConvertCharset*>(first);
  if (!charset)
    return TDeclaredText::Nothing;
  return charset->readsSourceFromBom() ? TDeclaredText::FromBom
         : charset->readsWideText()    ? TDeclaredText::WideSet
                                       : TDeclaredText::ByteSet;
}

std::unique_ptr<TGenericInput> TInputObject::buildInput(std::unique_ptr<TFilter> next,
                                                        const TChainContext& context) {
  std::unique_ptr<TGenericInput> input;
  if (!inputFromFile) {
    input = std::make_unique<TClipboardInput>(std::move(next));
  } else {
    const TDeclaredText declared = declaredText(next.get());
    auto fileInput = std::make_unique<TFileInput>(
        std::move(next), context.fileList,
        TFileInputOptions{.promptEachFile = promptEachFile,
                          .recursion = recursion,
                          .skipBinary = static_cast<TBinaryFiles>(skipBinary)});
    fileInput->setDeclaredText(declared);
    fileInput->setCollectOptions(context.collect);
    input = std::move(fileInput);
  }
  input->setTextMode(mode());
  return input;
}

void TInputObject::writeFields(TStreamWriter& writer) const {
  TListObject::writeFields(writer);
  // The text mode came after the original format: only a list that uses it carries it.
  if (mode() != TTextMode::Windows)
    writer.writeInteger(textMode);
}

void TInputObject::readFields(TStreamReader& reader, int fileVersion) {
  TListObject::readFields(reader, fileVersion);
  textMode = 0;
  if (fileVersion >= 14 && !reader.atEndMarker()) {
    textMode = reader.readInteger();
    if (textMode < 0 || textMode > 2)
      textMode = 0;
  }
}

TOutputObject::TOutputObject(TSettingsStore& settings) {
  testMode = true;
  // Results get a new time, as sed -i and dos2unix give them: make and backup tools see the
  // change. /N keeps the original's.
  retainDate = false;
  outputToFile = true;
  changeExtension = false;
  newExtension = ".txt";
  changeBaseDir = false;
  newBaseDir = defaultNewBaseDir();
  recall(settings);
}

template <class Self> TFieldListOf<Self> outputFields(Self& self) {
  // Files before version 8 knew only file output, before 9 no new extension, before 10 no new
  // folder.
  return {{.value = &self.testMode,
           .control = "testMode",
           .remembered = "testMode",
           .name = "test-mode"},
          {.value = &self.retainDate,
           .control = "retainDateTime",
           .remembered = "retainDate",
           .name = "keep-date"},
          {.value = &self.outputToFile,
           .control = "outputToFileRadio",
           .remembered = "outputToFile",
           .sinceVersion = 8,
           .absent = [] { return TFieldValue(true); },
           .name = "to",
           .choices = kFilesOrClipboard},
          {.value = &self.changeExtension,
           .control = "changeExtension",
           .remembered = "changeExtension",
           .sinceVersion = 9,
           .name = "new-extension"},
          {.value = &self.newExtension,
           .control = "newExtension",
           .remembered = "newExtension",
           .maxLength = kShortTextLength,
           .sinceVersion = 9,
           .absent = [] { return TFieldValue(std::string(".txt")); },
           .name = "extension"},
          {.value = &self.changeBaseDir,
           .control = "changeBaseDir",
           .remembered = "changeBaseDir",
           .sinceVersion = 10,
           .name = "new-folder"},
          {.value = &self.newBaseDir,
           .control = "newBaseDir",
           .remembered = "newBaseDir",
           .maxLength = kShortTextLength,
           .sinceVersion = 10,
           .absent = [] { return TFieldValue(defaultNewBaseDir()); },
           .name = "folder"}};
}

TFieldList TOutputObject::fields() {
  return outputFields(*this);
}

TConstFieldList TOutputObject::fields() const {
  return outputFields(*this);
}

void TOutputObject::showOnPage(TEditorPage& page) {
  fillingPage = true;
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
  fillingPage = false;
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
  // The last character is the colon or the comma of the last option, and the closing bracket takes
  // its place. With no option set, the colon goes and only file output is left between the
  // brackets.
  text.back() = '>';
  return text;
}

bool TOutputObject::replacesInputs() const {
  return outputToFile && !testMode && !changeExtension && !changeBaseDir;
}

std::unique_ptr<TFilter> TOutputObject::buildFilters(std::unique_ptr<TFilter> next,
                                                     const TChainContext&) {
  if (!outputToFile) {
    return std::make_unique<TClipboardOutput>(std::move(next));
  }
  return std::make_unique<TFileOutput>(std::move(next),
                                       TFileOutputOptions{.testMode = testMode,
                                                          .retainDate = retainDate,
                                                          .changeExtension = changeExtension,
                                                          .newExtension = newExtension,
                                                          .changeBaseDir = changeBaseDir,
                                                          .newBaseDir = newBaseDir});
}

} // namespace tessik
