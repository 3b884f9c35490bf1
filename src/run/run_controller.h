#pragma once

#include "run/display_thread.h"
#include "run/event_loop.h"
#include "run/run_display.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class ProcessingThread;
class TRunPlan;

/// How a run shows itself.
struct TRunShowing {
  /// The run may ask its questions ("Process this file?"); a run nobody watches answers Yes.
  bool promptsAllowed = true;
  /// The run's display closes by itself when the run has finished.
  bool closeWhenDone = false;
};

/// The program's side of its runs: counts the runs in progress, owns their displays (a display
/// stays after its run, until the next run starts), ends the program after the last run when
/// asked to, and reports errors in the status line and the log file "Tessik.log" (only while not
/// interactive; the log is appended to only when it already exists). The runs' log is looked up
/// once while runs are in progress and kept open until the last one ends. Lives on the thread
/// that owns the displays; runs reach it only through calls made there.
///
/// The hooks are how a front end shows things; an unset hook shows nothing.
class TRunController {
public:
  TRunController();
  ~TRunController();

  TRunController(const TRunController&) = delete;
  TRunController(TRunController&&) = delete;
  TRunController& operator=(const TRunController&) = delete;

  /// Runs started and not yet finished; never below 0.
  std::int32_t runCount = 0;
  /// End the program when the last run has finished.
  bool quitWhenDone = false;
  /// False while a command line is processed: errors then go to the status line and the log
  /// instead of a message box.
  bool windowInteractive = true;
  /// The log file, relative to the current folder.
  std::string logFileName = "Tessik.log";
  /// Whether a run's errors, when logged, are shown in the status line as well (a front end
  /// whose error list and status line are the same terminal turns this off).
  bool showRunErrorsInStatusLine = true;

  std::function<void(std::string_view)> onStatusLine;
  std::function<void(std::string_view)> onErrorBox;
  std::function<void()> onToggleClipboardButton;
  /// Every error reported, by the command line or a run, as well as where it is shown (a window
  /// that runs unattended names them on standard error).
  std::function<void(std::string_view)> onErrorReported;
  /// Tells the application to end.
  std::function<void()> onTerminate;
  /// Makes the display of a new run.
  std::function<std::unique_ptr<TRunDisplay>()> newRunDisplay;

  /// Starts the run `plan` made ready (it must be ready); the run owns its chain.
  ProcessingThread* startRun(TRunPlan plan, TRunShowing showing);
  /// One run has ended: lowers the count and ends the program when it reaches 0 with
  /// quitWhenDone set.
  void reduceRunCount();
  /// Reports an error: a message box while interactive, else the status line and the log.
  void logError(std::string_view text);
  /// A run's error while not interactive: the log, and the status line unless turned off.
  void logRunError(std::string_view text);
  /// A batch of a run's errors while not interactive: `lines` (each ended by CR LF) go to the log
  /// in one write, and the status line shows `last` unless turned off.
  void logRunErrors(std::string_view lines, std::string_view last);
  /// Whether the runs' errors are written to a log (looked up once while runs are in progress).
  bool hasRunLog();
  /// Appends one line (text and CR LF) to the log file when it exists; false when it does not or
  /// cannot be written (which the status line is told once).
  bool appendToLog(std::string_view text) const;
  void statusBarText(std::string_view text);
  void statusBarStandardText();
  void toggleClipboardButton();

  /// Cancels every run in progress.
  void cancelAll();
  /// Called by a run as it finishes (before reduceRunCount).
  void runEnded(ProcessingThread& run);

  // What the runs and the reports came to, for the program's exit status.
  int runsStarted = 0;
  int runsWithErrors = 0;
  int runsInterrupted = 0;
  int errorsReported = 0;

  const std::vector<ProcessingThread*>& activeRuns() const { return active; }

  /// Where the runs hand what they show: the controller's own event loop, which the program runs
  /// (`eventLoop().exec()`) while runs are in progress, unless a front end with an event loop of
  /// its own handed over another before the first run.
  TDisplayThread& displayThread() { return *displayThread_; }
  TEventLoop& eventLoop() { return ownLoop_; }
  void useDisplayThread(std::unique_ptr<TDisplayThread> thread);

private:
  void reportLogFailure(int error) const;
  /// Writes `bytes` to the runs' log, opening it on first use; false when there is none.
  bool writeRunLog(std::string_view bytes);
  void closeRunLog();

  std::vector<ProcessingThread*> active;
  std::vector<std::unique_ptr<TRunDisplay>> displays;
  TEventLoop ownLoop_;
  std::unique_ptr<TDisplayThread> otherDisplayThread_;
  TDisplayThread* displayThread_ = &ownLoop_;
  // The runs' log: -1 not looked up yet, -2 looked up and absent (or failed), else open.
  int runLogFd = -1;
  mutable bool logFailureShown = false;
};

} // namespace tessik
