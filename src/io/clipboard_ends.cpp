#include "io/clipboard_ends.h"

#include "engine/progress_sink.h"

namespace tessik {

namespace {

constexpr std::string_view kClipboardName = "Clipboard";

} // namespace

std::string readClipboardText(TClipboard& clipboard) {
  std::string text = clipboard.readText();
  text.resize(upToFirstNul(text).size());
  return text;
}

TClipboardInput::TClipboardInput(std::unique_ptr<TFilter> next, TClipboard& clipboard)
    : TGenericInput(std::move(next)), clipboard_(clipboard) {}

void TClipboardInput::beginRun() {
  clipboardText = readClipboardText(clipboard_);
  TGenericInput::beginRun();
}

void TClipboardInput::run() {
  thread->statusText = "Processing clipboard...";
  thread->showStatus();
  thread->currentFile = kClipboardName;
  thread->taskPercent = 0;
  thread->showFile();
  thread->toggleClipboardButton();

  try {
    beginRun();
    thread->inputName = kClipboardName;
    setInputName(kClipboardName);
    announceTextFormat(clipboardText, true);
    beginFile();
    openOutput(kClipboardName);
    write(clipboardText);
    endOfFile(thread->cancelled.load());
    thread->inputName.clear();
    endRun();
  } catch (...) {
    // The button comes back however the run ends, a clipboard that cannot be read included.
    thread->toggleClipboardButton();
    throw;
  }
  thread->toggleClipboardButton();
}

TClipboardOutput::TClipboardOutput(std::unique_ptr<TFilter> next, TClipboard& clipboard)
    : TGenericOutput(std::move(next)), clipboard_(clipboard) {}

bool TClipboardOutput::write(std::string_view chunk) {
  collectedText += chunk;
  TGenericOutput::write(chunk);
  // The text is already kept, so the result of the call above does not count.
  return true;
}

void TClipboardOutput::beginRun() {
  collectedText.clear();
  TGenericOutput::beginRun();
}

void TClipboardOutput::endRun() {
  clipboard_.putText(collectedText);
}

void TClipboardOutput::openOutput(std::string_view) {
  TGenericOutput::openOutput(kClipboardName);
}

// The string must outlive this object, which keeps a reference to it.
TStringOutput::TStringOutput(std::string& target) : TClipboardOutput(nullptr), target(target) {}

bool TStringOutput::write(std::string_view chunk) {
  // Nothing is put on the clipboard, so the run's text is not collected a second time.
  target += chunk;
  TGenericOutput::write(chunk);
  return true;
}

// Without this override the inherited endRun would put the empty collectedText on the clipboard.
void TStringOutput::endRun() {}

void TStringOutput::openOutput(std::string_view) {
  target.clear();
  TClipboardOutput::openOutput("String");
}

} // namespace tessik
