#pragma once

#include "engine/progress_sink.h"
#include "run/display_thread.h"
#include "run/run_display.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tessik {

class TGenericInput;
class TRunController;
struct TRunShowing;

/// One run of a filter chain on its own worker thread. The object lives on the thread that owns
/// the displays (the one that constructs it; the controller's display thread) and is the chain's
/// progress sink. The worker never waits for the display: each showing operation and error is
/// published into a queue, and the display thread takes the queue in batches, at once when the
/// last showing is older than a 25th of a second and at the end of that time otherwise, keeping the
/// order of files, statuses and errors and showing only the latest percentages and counts. A
/// display that lists every file (plain lines) gets every file; others only the last of a batch.
/// Only a question waits: it is asked once everything before it has been shown.
///
/// The run reports to the display it is handed; the controller owns it, so it outlives the run.
/// When the run has ended the object reports to its controller (the run count), tells its
/// display, and deletes itself. The display thread must keep carrying out its tasks while runs
/// are active.
class ProcessingThread : public TProgressSink {
public:
  /// Starts the run at once. The run owns and destroys `chainHead`.
  ProcessingThread(TRunController& controller, std::unique_ptr<TGenericInput> chainHead,
                   TRunDisplay& display, const TRunShowing& showing);
  ~ProcessingThread() override;
  ProcessingThread(const ProcessingThread&) = delete;
  ProcessingThread& operator=(const ProcessingThread&) = delete;

  void showStatus() override;
  void showFile() override;
  void showFileProgress() override;
  void showProcessed() override;
  void showSkipped() override;
  void showUnchanged() override;
  void askQuestion() override;
  void toggleClipboardButton() override;
  void addError(std::string_view text) override;
  void addNotice(std::string_view text) override;

  /// Errors reported during the run and shown so far (display thread only).
  int errorCount() const { return errors_; }
  TRunDisplay& display() { return display_; }

private:
  enum class EventKind { Status, File, Error, Notice, ToggleClipboard, Counts };
  /// The latest percentage and counts published, -1 for each not published since last shown.
  struct Counts {
    std::int32_t filePercent = -1;
    std::int32_t processed = -1;
    std::int32_t skipped = -1;
    std::int32_t unchanged = -1;

    bool any() const {
      return filePercent >= 0 || processed >= 0 || skipped >= 0 || unchanged >= 0;
    }
    /// These counts, leaving none behind.
    Counts take() { return std::exchange(*this, Counts{}); }
  };
  // Texts follow one another in one buffer per batch, so that an error costs no allocation of
  // its own; an error repeated at once is counted on the event before.
  struct Event {
    EventKind kind;
    std::uint32_t textSize = 0;
    std::uint32_t repeats = 1;
    std::int32_t percent = 0; // File: the task's
    Counts counts{};          // Counts
  };
  /// What the worker has published and the display has not yet shown.
  struct Published {
    /// Adds an event; an error equal to the one just before only counts one more.
    void add(EventKind kind, std::string_view text, std::int32_t percent = 0);

    std::vector<Event> events;
    std::string texts;
    Counts counts;
  };

  void execute();
  void finished();
  void publish(EventKind kind, std::string_view text, std::int32_t percent = 0);
  /// Wakes the display thread unless a wake is already on its way.
  void wakeDisplay();
  /// Display thread: shows what was published now, or soon when the last showing was recent.
  void scheduleShowing();
  /// Display thread: shows everything published so far.
  void showPublished();
  void showCounts(const Counts& counts);
  /// Publishes the latest value of one count; only the latest reaches the display.
  void publishCount(std::int32_t Counts::*count, std::int32_t value);

  TRunController& controller;
  TDisplayThread& displayThread;
  std::unique_ptr<TGenericInput> chainHead;
  TRunDisplay& display_;
  bool closeWhenDone;
  int errors_ = 0;
  std::uint64_t errorsInRun_ = 0; // reported by the chain (the worker only)
  // The last file percentage published, so a chunk that does not move it costs nothing.
  std::int32_t publishedFilePercent = -1;

  /// Under the lock: moves the worker's staged errors to the published ones.
  void takeStaged();

  std::mutex publishedMutex;
  Published published;
  Published staged; // errors the worker has not yet published (the worker only)
  // The batch being shown, kept for its capacity.
  std::vector<Event> showing;
  std::string showingTexts;
  std::atomic<bool> wakePending{false};
  bool showingScheduled = false;
  TDisplayThread::TimerId showingTimer = 0;
  std::chrono::steady_clock::time_point lastShown{};
  std::string logBatch;

  std::thread worker;
};

} // namespace tessik
