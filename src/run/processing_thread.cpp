#include "run/processing_thread.h"

#include "engine/char_classes.h"
#include "io/generic_ends.h"
#include "run/run_controller.h"

#include <QMetaObject>
#include <QThread>
#include <stdexcept>

namespace tessik {

namespace {

std::unique_ptr<TGenericInput> asInput(std::unique_ptr<TFilter> head) {
  auto* input = dynamic_cast<TGenericInput*>(head.get());
  if (!input)
    return nullptr;
  head.release();
  return std::unique_ptr<TGenericInput>(input);
}

} // namespace

std::string errorLimitLine(int count) {
  return std::to_string(count) + " errors found - limit reached";
}

ProcessingThread::ProcessingThread(TRunController& controller, std::unique_ptr<TFilter> head,
                                   std::unique_ptr<TRunDisplay> display, bool promptsAllowed,
                                   bool closeWhenDone)
    : controller(controller), chainHead(asInput(std::move(head))), statusForm(std::move(display)),
      closeWhenDone(closeWhenDone) {
  statusForm->attachRun(this);
  this->promptsAllowed = promptsAllowed;
  filesProcessed = 0;
  filesSkipped = 0;
  initCharClasses();
  worker = std::thread([this] { execute(); });
}

ProcessingThread::~ProcessingThread() {
  if (worker.joinable())
    worker.join();
}

template <typename Work> void ProcessingThread::onDisplayThread(Work&& work) {
  if (QThread::currentThread() == thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(this, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

void ProcessingThread::execute() {
  try {
    if (!chainHead)
      throw std::runtime_error("The filter list has no input to read");
    chainHead->attachProgress(this);
    chainHead->run();
  } catch (const std::exception& error) {
    addError(error.what());
  } catch (...) {
    addError("Unexpected error while processing");
  }
  chainHead.reset();

  if (cancelled.load()) {
    statusText = "Interrupted.";
  } else {
    statusText = "Complete.";
    taskPercent = 100;
    showFile();
  }
  showStatus();
  QMetaObject::invokeMethod(
      this, [this] { finished(); }, Qt::QueuedConnection);
}

void ProcessingThread::finished() {
  worker.join();
  statusForm->runFinished();
  controller.runEnded(*this);
  controller.reduceThreadcount();
  if (closeWhenDone)
    statusForm->close();
  deleteLater();
}

void ProcessingThread::showStatus() {
  onDisplayThread([this] { statusForm->showStatus(statusText); });
}

void ProcessingThread::showFile() {
  onDisplayThread([this] { statusForm->showFile(currentFile, taskPercent); });
}

void ProcessingThread::showFileProgress() {
  if (filePercent == shownFilePercent)
    return;
  shownFilePercent = filePercent;
  onDisplayThread([this] { statusForm->showFileProgress(filePercent); });
}

void ProcessingThread::showProcessed() {
  onDisplayThread([this] { statusForm->showProcessed(filesProcessed); });
}

void ProcessingThread::showSkipped() {
  onDisplayThread([this] { statusForm->showSkipped(filesSkipped); });
}

void ProcessingThread::askQuestion() {
  onDisplayThread([this] { answer = statusForm->askQuestion(question); });
}

void ProcessingThread::toggleClipboardButton() {
  onDisplayThread([this] { controller.toggleClipboardButton(); });
}

void ProcessingThread::addError(std::string_view text) {
  errorText = text;
  onDisplayThread([this] {
    ++errors_;
    statusForm->addErrorLine(errorText);
    if (controller.onErrorReported)
      controller.onErrorReported(errorText);
    if (!controller.windowInteractive)
      controller.logRunError(errorText);
  });
}

void ProcessingThread::addNotice(std::string_view text) {
  const std::string shown(text);
  onDisplayThread([this, &shown] { statusForm->addNoticeLine(shown); });
}

} // namespace tessik
