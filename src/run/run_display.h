#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessik {

class TProgressSink;

/// What one run shows the user: its status window in the desktop program, a part of the status
/// display on standard error in the command-line program. Every call comes on the thread that owns
/// the display; the run's worker publishes and goes on (only a question waits for its answer).
/// The display is owned by the run's controller or the window, so it outlives its run.
class TRunDisplay {
public:
  virtual ~TRunDisplay() = default;

  /// The run that drives the display, so that it can be cancelled from there; null once the run
  /// has finished.
  virtual void attachRun(TProgressSink* run) { runThread = run; }

  virtual void showStatus(const std::string& text) = 0;
  virtual void showFile(const std::string& file, std::int32_t taskPercent) = 0;
  /// True when every file is to be shown (a line each); otherwise only the latest of a batch.
  virtual bool listsEveryFile() const { return false; }
  virtual void showFileProgress(std::int32_t filePercent) = 0;
  virtual void showProcessed(std::int32_t count) = 0;
  virtual void showSkipped(std::int32_t count) = 0;
  /// Of the files processed, those left as they were (their result was the file itself).
  virtual void showUnchanged(std::int32_t /*count*/) {}
  /// Asks with Yes, No and Cancel; returns the button chosen (kAnswerYes, kAnswerNo or
  /// kAnswerCancel).
  virtual std::int16_t askQuestion(const std::string& question) = 0;
  /// Lists an error of the run (the display keeps at most 100 of them).
  virtual void addErrorLine(std::string_view text) = 0;
  /// Shows a line about the run that is not an error (a file skipped, and why).
  virtual void addNoticeLine(const std::string& /*text*/) {}
  /// The run has ended: its last status has been shown.
  virtual void runFinished() { attachRun(nullptr); }
  /// Closes the display (runs started with closeWhenDone).
  virtual void close() {}

protected:
  TProgressSink* runThread = nullptr;
};

/// The most errors one run lists; later ones are counted only.
inline constexpr int kErrorListLimit = 100;

/// The line that follows the last listed error.
std::string errorLimitLine(int count);

/// The last status of a run that was not cancelled but reported errors ("Finished with 3
/// errors"); a run without any ends "Complete.".
std::string finishedWithErrorsText(std::uint64_t errors);

} // namespace tessik
