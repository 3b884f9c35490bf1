#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// Button codes of a Yes/No/Cancel question, as the platform's dialogs return them.
enum : std::int16_t { kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

/// The object a run's chain reports to: the input ends write the progress fields and then call
/// the matching show operation; every filter hands its errors to addError. The run's creator
/// sets promptsAllowed; cancelled may be set from any thread.
///
/// An implementation that owns a display must carry out every show operation, askQuestion and the
/// display part of addError on the display's thread while the caller waits, so that the fields
/// are never read while the worker changes them.
class TProgressSink {
public:
  virtual ~TProgressSink() = default;

  std::string statusText;
  std::string currentFile;
  std::int32_t taskPercent = 0;
  std::int32_t filePercent = 0;
  std::int32_t filesProcessed = 0;
  std::int32_t filesSkipped = 0;
  /// Of the files processed, those whose result was the file itself (left as it was).
  std::int32_t filesUnchanged = 0;
  std::string question;
  std::int16_t answer = kAnswerYes;
  std::string errorText;
  /// The input whose chain reports now ("Standard input", "Clipboard", a file's path); a sink
  /// that shows errors names it in each (see namingInput). Empty between inputs.
  std::string inputName;
  bool promptsAllowed = false;
  std::atomic<bool> cancelled{false};

  virtual void showStatus() {}
  virtual void showFile() {}
  virtual void showFileProgress() {}
  virtual void showProcessed() {}
  virtual void showSkipped() {}
  virtual void showUnchanged() {}
  /// Asks `question` with Yes, No and Cancel and puts the button chosen into `answer`.
  virtual void askQuestion() = 0;
  virtual void toggleClipboardButton() {}
  /// Records an error for the user; the base step stores it in `errorText`.
  virtual void addError(std::string_view text) { errorText = text; }
  /// Tells the user something about the run that is not an error (a file skipped, and why).
  virtual void addNotice(std::string_view /*text*/) {}
  /// Cancels the run: the input end finishes the current input and starts no other.
  virtual void cancel() { cancelled.store(true); }
};

/// `text` as a run shows it while `input` is converted: "INPUT: text", so that in a run of many
/// files every warning tells which file it is about; unchanged when `input` is empty or the text
/// names it already ("Cannot open file INPUT", "Line 3 of INPUT is longer ...").
std::string namingInput(std::string_view input, std::string_view text);
/// The same into `named`, whose room is used again: a run may report a warning per byte.
void nameInput(std::string_view input, std::string_view text, std::string& named);

/// A sink for tests and headless runs: shows nothing, answers every question with Yes and keeps
/// the errors it is given, in order.
class TSilentProgressSink : public TProgressSink {
public:
  std::vector<std::string> errors;
  std::vector<std::string> questionsAsked;
  std::vector<std::string> notices;

  void askQuestion() override;
  void addError(std::string_view text) override;
  void addNotice(std::string_view text) override;
};

} // namespace tessik
