#include "run/run_controller.h"

#include "platform/write_all.h"
#include "run/processing_thread.h"
#include "run/run_plan.h"

#include <algorithm>
#include <cassert>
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
  std::int16_t askQuestion(const std::string&) override { return kAnswerYes; }
  void addErrorLine(std::string_view) override {}
};

} // namespace

TRunController::TRunController() = default;

TRunController::~TRunController() {
  closeRunLog();
}

void TRunController::useDisplayThread(std::unique_ptr<TDisplayThread> thread) {
  assert(active.empty() && "the runs in progress keep the display thread they started with");
  otherDisplayThread_ = std::move(thread);
  displayThread_ = otherDisplayThread_ ? otherDisplayThread_.get() : &ownLoop_;
}

ProcessingThread* TRunController::startRun(TRunPlan plan, TRunShowing showing) {
  assert(plan.ready() && "only a plan that was not refused starts a run");
  // The displays of finished runs are closed when the next run starts.
  std::erase_if(displays, [this](const std::unique_ptr<TRunDisplay>& display) {
    const bool finished = std::none_of(active.begin(), active.end(), [&](ProcessingThread* run) {
      return &run->display() == display.get();
    });
    if (finished)
      display->close();
    return finished;
  });
  displays.push_back(newRunDisplay ? newRunDisplay() : std::make_unique<TNoDisplay>());
  ++runCount;
  ++runsStarted;
  auto* run = new ProcessingThread(*this, plan.takeChain(), *displays.back(), showing);
  active.push_back(run);
  return run;
}

void TRunController::reduceRunCount() {
  if (runCount <= 0)
    return;
  --runCount;
  if (runCount == 0)
    closeRunLog();
  if (runCount == 0 && quitWhenDone && onTerminate)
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
  ++errorsReported;
  if (onErrorReported)
    onErrorReported(text);
  if (windowInteractive) {
    if (onErrorBox)
      onErrorBox(text);
    return;
  }
  statusBarText(text);
  appendToLog(text);
}

void TRunController::logRunError(std::string_view text) {
  logRunErrors(std::string(text) + "\r\n", text);
}

void TRunController::logRunErrors(std::string_view lines, std::string_view last) {
  if (showRunErrorsInStatusLine)
    statusBarText(last);
  writeRunLog(lines);
}

bool TRunController::hasRunLog() {
  return writeRunLog({});
}

bool TRunController::writeRunLog(std::string_view bytes) {
  if (runLogFd == -1) {
    // Looked up once: a user turns logging on by creating the file, before the runs start.
    runLogFd = ::open(logFileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    if (runLogFd < 0) {
      if (errno != ENOENT)
        reportLogFailure(errno);
      runLogFd = -2;
    }
  }
  if (runLogFd < 0)
    return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(runLogFd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      reportLogFailure(written < 0 ? errno : ENOSPC);
      ::close(runLogFd);
      runLogFd = -2;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void TRunController::closeRunLog() {
  if (runLogFd >= 0)
    ::close(runLogFd);
  runLogFd = -1;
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
