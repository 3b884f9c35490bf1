#include "run/processing_thread.h"

#include "engine/char_classes.h"
#include "io/generic_ends.h"
#include "run/run_controller.h"

#include <future>
#include <utility>

namespace tessik {

namespace {

// At most about 25 showings a second: a terminal or window cannot show more, and each costs the
// display thread a redraw.
constexpr auto kShowingInterval = std::chrono::milliseconds(40);

} // namespace

std::string errorLimitLine(int count) {
  return std::to_string(count) + " errors found - limit reached";
}

std::string finishedWithErrorsText(std::uint64_t errors) {
  return "Finished with " + std::to_string(errors) + (errors == 1 ? " error" : " errors");
}

ProcessingThread::ProcessingThread(TRunController& controller, std::unique_ptr<TGenericInput> head,
                                   TRunDisplay& display, const TRunShowing& showing)
    : controller(controller), displayThread(controller.displayThread()), chainHead(std::move(head)),
      display_(display), closeWhenDone(showing.closeWhenDone) {
  display_.attachRun(this);
  promptsAllowed = showing.promptsAllowed;
  filesProcessed = 0;
  filesSkipped = 0;
  initCharClasses();
  worker = std::thread([this] { execute(); });
}

// finished() has normally joined already. The join here covers destruction by another path,
// because destroying a joinable std::thread ends the program.
ProcessingThread::~ProcessingThread() {
  if (worker.joinable())
    worker.join();
}

void ProcessingThread::execute() {
  try {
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
    // A run whose files all failed is no complete one.
    statusText =
        errorsInRun_ == 0 ? std::string("Complete.") : finishedWithErrorsText(errorsInRun_);
    taskPercent = 100;
    showFile();
  }
  showStatus();
  displayThread.post([this] { finished(); });
}

void ProcessingThread::finished() {
  worker.join();
  if (showingScheduled) {
    displayThread.cancelTimer(showingTimer);
    showingScheduled = false;
  }
  showPublished();
  display_.runFinished();
  controller.runEnded(*this);
  controller.reduceRunCount();
  if (closeWhenDone)
    display_.close();
  // After the task under way, as nothing up its stack uses the run any more.
  displayThread.post([this] { delete this; });
}

void ProcessingThread::Published::add(EventKind kind, std::string_view text, std::int32_t percent) {
  if (kind == EventKind::Error && !events.empty()) {
    Event& last = events.back();
    // Equal sizes guarantee that `texts` ends with the previous error's text, so the tail can be
    // compared directly. Three errors "ab" in a row leave one event with repeats 3 and "ab" stored
    // once. A full counter starts a new event instead of wrapping to 0.
    if (last.kind == EventKind::Error && last.textSize == text.size() &&
        last.repeats < UINT32_MAX &&
        std::string_view(texts).substr(texts.size() - text.size()) == text) {
      ++last.repeats;
      return;
    }
  }
  events.push_back(Event{kind, static_cast<std::uint32_t>(text.size()), 1, percent});
  texts += text;
}

void ProcessingThread::takeStaged() {
  if (staged.events.empty())
    return;
  // Events and texts must move together, as an event finds its text only by the sizes of those
  // before it. Equal errors on either side of the seam stay separate events, which show the same
  // way.
  published.events.insert(published.events.end(), staged.events.begin(), staged.events.end());
  published.texts += staged.texts;
  staged.events.clear();
  staged.texts.clear();
}

void ProcessingThread::publish(EventKind kind, std::string_view text, std::int32_t percent) {
  {
    const std::lock_guard lock(publishedMutex);
    takeStaged();
    // A status comes after the counts published before it ("Complete." is shown last).
    if (kind == EventKind::Status && published.counts.any())
      published.events.push_back(Event{EventKind::Counts, 0, 1, 0, published.counts.take()});
    published.add(kind, text, percent);
  }
  wakeDisplay();
}

void ProcessingThread::wakeDisplay() {
  if (wakePending.exchange(true))
    return;
  displayThread.post([this] { scheduleShowing(); });
}

void ProcessingThread::scheduleShowing() {
  if (showingScheduled)
    return;
  const auto due = lastShown + kShowingInterval;
  const auto now = std::chrono::steady_clock::now();
  if (now >= due) {
    showPublished();
    return;
  }
  showingScheduled = true;
  showingTimer =
      displayThread.postAfter(std::chrono::ceil<std::chrono::milliseconds>(due - now), [this] {
        showingScheduled = false;
        showPublished();
      });
}

void ProcessingThread::showPublished() {
  // Cleared before the queue is taken: whatever comes after this point wakes the display anew.
  wakePending.store(false);
  lastShown = std::chrono::steady_clock::now();
  Counts counts;
  {
    const std::lock_guard lock(publishedMutex);
    showing.swap(published.events);
    showingTexts.swap(published.texts);
    counts = published.counts.take();
  }
  const bool everyFile = display_.listsEveryFile();
  const bool logging = !controller.windowInteractive;
  // The texts are gathered only for a log that exists.
  const bool toLog = logging && controller.hasRunLog();
  std::string_view lastError;
  std::size_t textStart = 0;
  for (std::size_t i = 0; i < showing.size(); ++i) {
    const Event& event = showing[i];
    const std::string_view text(showingTexts.data() + textStart, event.textSize);
    textStart += event.textSize;
    switch (event.kind) {
    case EventKind::Status:
      display_.showStatus(std::string(text));
      break;
    case EventKind::File:
      // Only the last of a run of files matters to a display that shows one at a time.
      if (everyFile || i + 1 == showing.size() || showing[i + 1].kind != EventKind::File)
        display_.showFile(std::string(text), event.percent);
      break;
    case EventKind::Error:
      for (std::uint32_t n = 0; n < event.repeats; ++n) {
        ++errors_;
        display_.addErrorLine(text);
        if (controller.onErrorReported)
          controller.onErrorReported(text);
        if (toLog) {
          logBatch += text;
          logBatch += "\r\n";
        }
      }
      lastError = text;
      break;
    case EventKind::Notice:
      display_.addNoticeLine(std::string(text));
      break;
    case EventKind::ToggleClipboard:
      controller.toggleClipboardButton();
      break;
    case EventKind::Counts:
      showCounts(event.counts);
      break;
    }
  }
  showCounts(counts);
  if (logging && !lastError.empty()) {
    controller.logRunErrors(logBatch, lastError);
    logBatch.clear();
  }
  showing.clear();
  showingTexts.clear();
}

void ProcessingThread::showCounts(const Counts& counts) {
  if (counts.filePercent >= 0)
    display_.showFileProgress(counts.filePercent);
  if (counts.processed >= 0)
    display_.showProcessed(counts.processed);
  if (counts.skipped >= 0)
    display_.showSkipped(counts.skipped);
  if (counts.unchanged >= 0)
    display_.showUnchanged(counts.unchanged);
}

void ProcessingThread::showStatus() {
  publish(EventKind::Status, statusText);
}

void ProcessingThread::showFile() {
  publish(EventKind::File, currentFile, taskPercent);
}

void ProcessingThread::showFileProgress() {
  if (filePercent == publishedFilePercent && staged.events.empty())
    return;
  publishedFilePercent = filePercent;
  publishCount(&Counts::filePercent, filePercent);
}

void ProcessingThread::showProcessed() {
  publishCount(&Counts::processed, filesProcessed);
}

void ProcessingThread::showSkipped() {
  publishCount(&Counts::skipped, filesSkipped);
}

void ProcessingThread::showUnchanged() {
  publishCount(&Counts::unchanged, filesUnchanged);
}

void ProcessingThread::publishCount(std::int32_t Counts::*count, std::int32_t value) {
  {
    const std::lock_guard lock(publishedMutex);
    takeStaged();
    published.counts.*count = value;
  }
  wakeDisplay();
}

void ProcessingThread::askQuestion() {
  {
    const std::lock_guard lock(publishedMutex);
    takeStaged();
  }
  // The one call that waits: the user answers it after seeing everything that came before.
  const auto ask = [this] {
    showPublished();
    answer = display_.askQuestion(question);
  };
  if (displayThread.isCurrent()) {
    ask();
    return;
  }
  std::promise<void> asked;
  displayThread.post([&] {
    ask();
    asked.set_value();
  });
  asked.get_future().wait();
}

void ProcessingThread::toggleClipboardButton() {
  publish(EventKind::ToggleClipboard, {});
}

void ProcessingThread::addError(std::string_view text) {
  // Kept on the worker's side until its next report of progress (at least once a chunk), so an
  // error costs no lock of its own.
  nameInput(inputName, text, errorText);
  ++errorsInRun_;
  staged.add(EventKind::Error, errorText);
}

void ProcessingThread::addNotice(std::string_view text) {
  publish(EventKind::Notice, text);
}

} // namespace tessik
