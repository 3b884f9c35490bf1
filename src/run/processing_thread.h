#pragma once

#include "engine/progress_sink.h"
#include "run/run_display.h"

#include <QObject>
#include <memory>
#include <thread>

namespace tessik {

class TFilter;
class TGenericInput;
class TRunController;

/// One run of a filter chain on its own worker thread. The object lives on the thread that owns
/// the displays (the one that constructs it): it is the chain's progress sink, and every showing
/// operation, question and error display is carried out there while the worker waits, through
/// a blocking queued call. The worker writes a field and then makes the call, so the display
/// thread reads the fields only while the worker is stopped. `cancelled` is the one flag that
/// crosses without waiting.
///
/// When the run has ended the object reports to its controller (the thread count), tells its
/// display, and deletes itself. The display thread must keep processing events while runs are
/// active.
class ProcessingThread : public QObject, public TProgressSink {
  Q_OBJECT

public:
  /// Starts the run at once. The run owns and destroys `chainHead`; a chain whose head is not an
  /// input end is reported as an error of the run.
  ProcessingThread(TRunController& controller, std::unique_ptr<TFilter> chainHead,
                   std::unique_ptr<TRunDisplay> display, bool promptsAllowed, bool closeWhenDone);
  ~ProcessingThread() override;

  void showStatus() override;
  void showFile() override;
  void showFileProgress() override;
  void showProcessed() override;
  void showSkipped() override;
  void askQuestion() override;
  void toggleClipboardButton() override;
  void addError(std::string_view text) override;
  void addNotice(std::string_view text) override;

  /// Errors reported during the run (display thread only).
  int errorCount() const { return errors_; }
  TRunDisplay& display() { return *statusForm; }

private:
  void execute();
  void finished();
  /// Runs `work` on the display thread and waits for it.
  template <typename Work> void onDisplayThread(Work&& work);

  TRunController& controller;
  std::unique_ptr<TGenericInput> chainHead;
  std::unique_ptr<TRunDisplay> statusForm;
  bool closeWhenDone;
  int errors_ = 0;
  // The last file percentage shown, so a chunk that does not move it costs no round trip.
  std::int32_t shownFilePercent = -1;
  std::thread worker;
};

} // namespace tessik
