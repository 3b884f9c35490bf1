#pragma once

#include "run/run_display.h"

#include <memory>
#include <string>
#include <string_view>

namespace tessik {

/// The command-line program's status display on a file descriptor (standard error). On a terminal
/// the progress of the run that reported last is one line redrawn in place (task and file
/// percentages, processed and skipped counts, the current file); otherwise each file gets one
/// plain line. Errors are listed above the progress line, at most 100 per run, followed by the
/// "100 errors found - limit reached" line; a run ends with its counts and "Complete.",
/// "Finished with N errors" or "Interrupted.". With several runs each line says which run it
/// belongs to. On a terminal, control characters in the texts (file names) are shown as '?'.
///
/// Called only on the thread that owns the displays.
class TTerminalStatus {
public:
  enum class Mode { Progress, PlainLines, Quiet };

  /// `mode` Progress falls back to PlainLines when `fd` is not a terminal.
  explicit TTerminalStatus(int fd, Mode mode = Mode::Progress);
  ~TTerminalStatus();

  Mode mode() const { return mode_; }

  /// The display of a new run.
  std::unique_ptr<TRunDisplay> newRun();
  /// A line of the program's own (the status line): shown above the progress line. The standard
  /// welcome text is not shown.
  void statusLine(std::string_view text);

private:
  class RunDisplay;
  friend class RunDisplay;

  void printLine(std::string_view text);
  void redraw(const RunDisplay& run);
  void clearProgress();
  std::string prefixFor(int number) const;
  int width() const;
  void emit(std::string_view bytes);

  int fd_;
  bool terminal_;
  Mode mode_;
  int runsStarted = 0;
  bool progressShown = false;
};

} // namespace tessik
