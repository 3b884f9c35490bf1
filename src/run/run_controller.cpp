/*
 * Keeps count of the runs in progress, gathers their results, and reports errors through the front
 * end's hooks or the log file. A run enters the active list when it starts. At its end it calls
 * runEnded(), which removes it and records how it went, and then reduceThreadcount(), which may
 * end the program. Unset hooks are skipped.
 */
#include "run/run_controller.h"

#include "platform/write_all.h"
#include "run/processing_thread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessik {

namespace {

constexpr std::string_view kStandardText = "Welcome to Tessik!";

// A display for runs whose front end shows nothing.
class TNoDisplay : public TRunDisplay {
public:
  void showStatus(const std::string&) override {}
  void showFile(const std::string&, std::int32_t) override {}
  void showFileProgress(std::int32_t) override {}
  void showProcessed(std::int32_t) override {}
  void showSkipped(std::int32_t) override {}
  // With nobody to ask, every question is answered Yes at once, so the run does not wait.
  std::int16_t askQuestion(const std::string&) override { return kAnswerYes; }
  void addErrorLine(const std::string&) override {}
};

} // namespace

TRunController::TRunController() = default;

TRunController::~TRunController() = default;

ProcessingThread* TRunController::startRun(std::unique_ptr<TFilter> chainHead, bool promptsAllowed,
                                           bool closeWhenDone) {
  std::unique_ptr<TRunDisplay> display =
      newRunDisplay ? newRunDisplay() : std::make_unique<TNoDisplay>();
  ++threadCount;
  ++runsStarted;
  auto* run = new ProcessingThread(*this, std::move(chainHead), std::move(display), promptsAllowed,
                                   closeWhenDone);
  // A run's end arrives through this thread's event loop, so even a very short run is listed
  // before runEnded() looks for it.
  active.push_back(run);
  return run;
}

void TRunController::reduceThreadcount() {
  // A surplus call at 0 neither makes the count negative nor ends the program a second time.
  if (threadCount <= 0)
    return;
  --threadCount;
  if (threadCount == 0 && quitWhenDone && onTerminate)
    onTerminate();
}

// Needs the run's errors to have been shown already, since errorCount() counts only those. An
// interrupted run that also had errors adds to both totals.
void TRunController::runEnded(ProcessingThread& run) {
  std::erase(active, &run);
  if (run.errorCount() > 0)
    ++runsWithErrors;
  if (run.cancelled.load())
    ++runsInterrupted;
}

void TRunController::cancelAll() {
  for (ProcessingThread* run : active)
    run->cancel();
}

void TRunController::logError(std::string_view text) {
  // Counted before the branch, so the total includes errors for which no hook is set.
  ++errorsReported;
  if (windowInteractive) {
    if (onErrorBox)
      onErrorBox(text);
    return;
  }
  statusBarText(text);
  appendToLog(text);
}

void TRunController::logRunError(std::string_view text) {
  if (showRunErrorsInStatusLine)
    statusBarText(text);
  appendToLog(text);
}

bool TRunController::appendToLog(std::string_view text) const {
  // Never created here: a user turns logging on by creating the file. Not blocking, so that a
  // named pipe nobody reads is refused instead of waited for.
  const int fd = ::open(logFileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing file only means logging is off; other failures are reported.
    if (errno != ENOENT)
      reportLogFailure(errno);
    return false;
  }
  // Text and line ending are joined first, so they are handed over in one write.
  std::string line(text);
  line += "\r\n";
  int error = 0;
  const bool ok = writeAll(fd, line, error);
  if (!ok)
    reportLogFailure(error);
  ::close(fd);
  return ok;
}

void TRunController::reportLogFailure(int error) const {
  // A user who made the log expects it to fill; once is enough to say it does not.
  if (logFailureShown)
    return;
  // Set even when no status line hook exists, so a hook added later does not hear of earlier
  // failures.
  logFailureShown = true;
  if (onStatusLine)
    onStatusLine("Cannot write the log file " + logFileName + ": " + std::strerror(error));
}

void TRunController::statusBarText(std::string_view text) {
  if (onStatusLine)
    onStatusLine(text);
}

void TRunController::statusBarStandardText() {
  statusBarText(kStandardText);
}

void TRunController::toggleClipboardButton() {
  if (onToggleClipboardButton)
    onToggleClipboardButton();
}

} // namespace tessik
