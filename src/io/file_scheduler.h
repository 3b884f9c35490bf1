#pragma once

#include "engine/progress_sink.h"
#include "io/file_claim.h"
#include "io/opened_input.h"
#include "io/result_placer.h"
#include "platform/annotated_mutex.h"
#include "platform/file_lock.h"
#include "platform/thread_role.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessik {

class TFilter;
class TFileScheduler;

/// What the conversion of one file came to.
struct TConversion {
  bool opened = false;    ///< the input was opened and fed to the chain
  bool processed = false; ///< it counts as processed (until its result fails to be placed)
  bool skipped = false;
  /// Cancelled before it was read: neither shown nor counted.
  bool dropped = false;
  /// Processed, and its result was the input itself: the file was left as it was.
  bool unchanged = false;
};

/// The sink a chain reports to while it converts one input of a run. What it is told goes to the
/// scheduler, which shows it in file order. Its own fields (the sink's, the file's hold, the
/// results left for later) belong to the thread that converts, until the conversion ends.
class TInputRecord : public TProgressSink, public TDeferredPlacements {
public:
  TInputRecord(TFileScheduler& scheduler, std::size_t index, std::string path);

  void showFileProgress() override;
  void askQuestion() override { answer = kAnswerYes; }
  void addError(std::string_view text) override;
  void addNotice(std::string_view text) override;
  void cancel() override;
  void placeLater(TPendingPlacement placement) override;
  void showStatus() override;
  /// Keeps `claim` and `lock` until the file's results are in place (or none waits).
  void holdUntilPlaced(std::unique_ptr<TFileClaim> claim, std::unique_ptr<TFileLock> lock);
  /// Lets go of the file, unless a result waiting to be placed still holds it.
  void releaseFile() { hold_.reset(); }
  /// Its conversion no longer waits for another run.
  void stoppedWaiting();

  const std::size_t index;
  const std::string path;

private:
  friend class TFileScheduler;

  TFileScheduler& scheduler_;
  /// The progress of the conversion, for the run's thread to show.
  std::atomic<std::int32_t> percent_{0};
  std::shared_ptr<void> hold_;
  std::vector<TPendingPlacement> pending_; // handed to the scheduler as the conversion ends
  bool waitingForLock_ = false;            // counted among the files that wait for another run
};

/// Feeds the files of a run through one or more chains built from the same filter list, and shows
/// the run's sink each file's name, errors and counts in file order, as one chain would.
///
/// Threads and what they own:
/// - the run's thread (runThread_) hands out the files in order after their questions, shows
///   what the oldest files report, and gathers the results that wait into groups for the placer;
///   with one chain it also converts each file itself;
/// - with more chains, a worker thread per chain converts the files handed to it (a file in one
///   chain only) and, with nothing to convert, lends the placer a hand with its renames;
/// - the placer (TResultPlacer) puts each group in place on a thread of its own and hands it
///   back; a file counts as processed only once its result is in place.
/// They meet under mutex_: the files handed out and not yet shown (window_) with what each
/// reported so far, the queue of files for the workers, and the groups out with the placer.
/// Results are placed in file order, a group as soon as the placer is idle (one chain: once
/// enough have gathered, or a long file is converted) or at the end; no thread waits on a
/// clock. Cancelling stops handing out files; the files being converted end interrupted, and
/// results already complete are still put in place. Files handed out but not yet begun are
/// dropped: their names are not shown and they are not counted.
class TFileScheduler : private TPlacementReceiver {
public:
  /// Checks a file on the run's thread before it is handed out (the questions); false skips it.
  using Check = std::function<bool(const std::string& path)>;
  /// Converts one file through `chain`, reporting to `record`; `buffer` is the chain's own.
  using Convert =
      std::function<TConversion(TFilter& chain, TInputRecord& record, std::string& buffer)>;

  /// `chains` are the filters behind the input end, each of a separate chain.
  TFileScheduler(TProgressSink& run, std::vector<TFilter*> chains);
  ~TFileScheduler() override;

  /// On the run's thread.
  void run(const std::vector<std::string>& files, const Check& check, const Convert& convert)
      TSK_EXCLUDES(mutex_);
  /// On the run's thread: shows everything handed out so far, waiting for it to finish (before a
  /// question is asked).
  void catchUp() TSK_EXCLUDES(mutex_);
  /// Called while `record`'s conversion waits for another run to let go of its file: the
  /// results this run holds are put in place, so that it lets go of its own files.
  void whileWaiting(TInputRecord& record) TSK_EXCLUDES(mutex_);

  TProgressSink& runSink() { return run_; }
  /// On the run's thread: where the checks of the file being handed out report (its record, so
  /// that what they say is shown in file order); the run while no file is being checked.
  TProgressSink& checkSink();

private:
  friend class TInputRecord;

  /// A file from the moment it is handed out until it has been shown. Its fields are shared by
  /// the thread that converts it and the run's thread: used under mutex_ while the slot is in
  /// the window, by the run's thread alone before (its questions) and after (shown).
  struct TSlot {
    TSlot(TFileScheduler& scheduler, std::size_t index, std::string path)
        : record(scheduler, index, std::move(path)) {}
    TInputRecord record;
    bool converted = false; ///< its conversion has ended
    TConversion outcome;
    // What it reported while it was not yet the file the run shows, in order.
    std::vector<std::string> errors;
    std::vector<std::string> notices;
    std::vector<std::string> statuses;
    std::vector<TPendingPlacement> pending;   ///< results waiting to be gathered into a group
    bool inPlacement = false;                 ///< its results are in a group out with the placer
    std::vector<std::string> placementErrors; ///< what the placer could not place
  };
  enum class Placing {
    WhenDue,    ///< a group once groupDue() says so
    HeadFirst,  ///< a group now: the window is full
    Everything, ///< every finished file's results now, waiting until they are in place
  };

  void dispatch(const std::string& path, const Check& check, const Convert& convert)
      TSK_REQUIRES(runThread_) TSK_EXCLUDES(mutex_);
  void worker(std::size_t chain, const Convert& convert) TSK_EXCLUDES(mutex_);
  /// On the thread that converted `record`: its conversion has ended.
  void converted(TInputRecord& record, const TConversion& outcome) TSK_REQUIRES(mutex_);
  /// Shows and places everything handed out, waiting for what is still being converted.
  void drainAll() TSK_REQUIRES(runThread_) TSK_EXCLUDES(mutex_);
  /// Puts in place and shows what is ready.
  void advance(Placing how) TSK_REQUIRES(runThread_) TSK_EXCLUDES(mutex_);
  /// Gathers the results that wait into a group for the placer, when `how` says it is time.
  std::unique_ptr<TPlacementGroup> gather(Placing how) TSK_REQUIRES(runThread_, mutex_);
  void showHead() TSK_REQUIRES(runThread_) TSK_EXCLUDES(mutex_);
  void publish(const TSlot& shown) TSK_REQUIRES(runThread_);
  void showName(const TInputRecord& record) TSK_REQUIRES(runThread_);
  /// On the run's thread, between the chunks of `converting`: hands the idle placer what waits.
  void tick(const TInputRecord& converting) TSK_REQUIRES(runThread_) TSK_EXCLUDES(mutex_);
  /// The results that wait make a group now: enough have gathered, a file waits for another
  /// run, or (several chains) the placer is idle.
  bool groupDue() const TSK_REQUIRES(mutex_);
  /// On the run's thread: waits until the oldest file can be shown or placed, or its progress
  /// moved; every change of what it waits for wakes it.
  void waitForHead() TSK_REQUIRES(runThread_, mutex_);
  bool headProgressMoved() const TSK_REQUIRES(runThread_, mutex_);
  bool parallel() const { return chains_.size() > 1; }
  /// The oldest file can be shown or its results placed, or it waits for its errors to be
  /// shown.
  bool headNeedsShowing() const TSK_REQUIRES(mutex_);
  TSlot& slot(std::size_t index) TSK_REQUIRES(mutex_);
  /// On the run's thread: the slot of `index` while its questions are asked, else null.
  TSlot* beingChecked(std::size_t index);
  /// On the run's thread: true when `index` tells the run itself (it is the oldest and is
  /// converted here).
  bool tellsRunItself(std::size_t index);

  // What the records pass on, from the thread that converts.
  void recordError(TInputRecord& record, std::string_view text) TSK_EXCLUDES(mutex_);
  void recordNotice(TInputRecord& record, std::string_view text) TSK_EXCLUDES(mutex_);
  void recordStatus(TInputRecord& record) TSK_EXCLUDES(mutex_);
  void recordProgress(TInputRecord& record) TSK_EXCLUDES(mutex_);
  void recordStoppedWaiting(TInputRecord& record) TSK_EXCLUDES(mutex_);

  // From the placer's threads.
  void groupTaken() override TSK_EXCLUDES(mutex_);
  void groupPlaced(std::unique_ptr<TPlacementGroup> group) override TSK_EXCLUDES(mutex_);
  void renamesToShare() override TSK_EXCLUDES(mutex_);

  // Set up before other threads start, then only read.
  TProgressSink& run_;
  std::vector<TFilter*> chains_;
  std::vector<std::string> chunks_; // one buffer per chain, used by its thread alone
  std::size_t fileCount_ = 0;

  TThreadRole runThread_;
  std::size_t handedOut_ TSK_GUARDED_BY(runThread_) = 0;
  std::size_t namesShown_ TSK_GUARDED_BY(runThread_) = 0; // files whose name has been shown
  /// The file converted on this thread that tells the run everything at once (one chain).
  std::optional<std::size_t> live_ TSK_GUARDED_BY(runThread_);
  std::int32_t headPercentShown_ TSK_GUARDED_BY(runThread_) = -1;
  /// The file whose questions are being asked, not yet in the window.
  std::unique_ptr<TSlot> checking_ TSK_GUARDED_BY(runThread_);
  std::vector<std::thread> workers_ TSK_GUARDED_BY(runThread_);

  TMutex mutex_;
  /// Handed out and not yet shown, in file order.
  std::deque<std::unique_ptr<TSlot>> window_ TSK_GUARDED_BY(mutex_);
  std::size_t shownEnd_ TSK_GUARDED_BY(mutex_) = 0;        // files before this one have been shown
  std::deque<TInputRecord*> queue_ TSK_GUARDED_BY(mutex_); // handed out, for the workers
  /// Counts the groups whose renames the placer shared: a worker with no file to convert helps
  /// with those of a count it has not seen.
  std::uint64_t renamesShared_ TSK_GUARDED_BY(mutex_) = 0;
  bool stopping_ TSK_GUARDED_BY(mutex_) = false;
  std::exception_ptr failure_ TSK_GUARDED_BY(mutex_);   // the first unexpected error of a worker
  std::size_t pendingFiles_ TSK_GUARDED_BY(mutex_) = 0; // converted, results not yet gathered
  int filesWaiting_ TSK_GUARDED_BY(mutex_) = 0;         // whose conversion waits for another run
  bool groupWaiting_ TSK_GUARDED_BY(mutex_) = false;    // submitted, not yet taken by the placer
  std::size_t groupsOut_ TSK_GUARDED_BY(mutex_) = 0;    // submitted, not yet back
  TCondition changed_;       // for the run's thread: a file was converted or reported, a group
                             // was taken or placed
  TCondition workAvailable_; // for the workers: a file, renames to share, or the end
  TCondition errorsShown_;   // for workers waiting to report more errors

  TResultPlacer placer_;
};

} // namespace tessik
