#pragma once

#include "engine/progress_sink.h"
#include "io/file_claim.h"
#include "io/opened_input.h"
#include "io/placement_batch.h"
#include "platform/file_lock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessik {

class TFilter;
class TFileScheduler;

/// One input of a run on its way through a chain. The chain reports to it while it converts the
/// input; it keeps what the user is to see (errors, whether the input was processed) until the
/// run shows it in file order, and it holds the input's results until they are put in place
/// together with other inputs'. While it is the oldest input not yet shown and is converted on
/// the run's own thread, it passes everything on to the run at once.
class TInputRecord : public TProgressSink, public TDeferredPlacements {
public:
  TInputRecord(TFileScheduler& scheduler, std::size_t index, std::string path);

  void showFileProgress() override;
  void askQuestion() override { answer = kAnswerYes; }
  void addError(std::string_view text) override;
  void addNotice(std::string_view text) override;
  void cancel() override;
  void placeLater(TPendingPlacement placement) override;
  /// Keeps `claim` and `lock` until the record has been shown (its results are then in place).
  void holdUntilPlaced(std::unique_ptr<TFileClaim> claim, std::unique_ptr<TFileLock> lock) {
    claim_ = std::move(claim);
    lock_ = std::move(lock);
  }
  void showStatus() override;
  /// Lets go of the file (its claim and lock) once nothing of it waits to be placed.
  void releaseFile() {
    lock_.reset();
    claim_.reset();
  }
  /// Its conversion no longer waits for another run.
  void stoppedWaiting();

  const std::size_t index;
  const std::string path;
  /// Set by the conversion: the input was opened and fed to the chain.
  bool opened = false;
  /// Set by the conversion: the input counts as processed (until a placement fails).
  bool processed = false;
  bool skipped = false;

private:
  friend class TFileScheduler;

  TFileScheduler& scheduler;
  // Written by the thread that converts, read by the run's thread (under the scheduler's lock
  // where noted).
  std::atomic<std::int32_t> percent{0};
  bool converted = false;                   // under the lock
  std::vector<std::string> errors;          // under the lock, while not live
  std::vector<std::string> notices;         // under the lock, while not live
  std::vector<TPendingPlacement> pending;   // under the lock
  std::vector<std::string> placementErrors; // the run's thread only
  std::chrono::steady_clock::time_point convertedAt{};
  bool live = false;      // passes everything to the run at once
  bool nameShown = false; // the run's thread only
  std::unique_ptr<TFileClaim> claim_;
  std::unique_ptr<TFileLock> lock_;
  std::vector<std::string> statuses;       // under the lock, while not live
  std::atomic<bool> waitingForLock{false}; // its conversion waits for another run
  bool inPlacement = false;                // under the lock: its results are being placed
  std::atomic<int> placementsLeft{0};      // of its results in the group being placed
};

/// Feeds the files of a run through one or more chains built from the same filter list, and shows
/// the run's sink each file's name, errors and counts in file order, as one chain would.
///
/// With one chain the run's own thread converts each file. With more, each chain has a worker
/// thread, and the run's thread asks the questions, hands out the files in order, and shows the
/// results as the oldest files finish; a file is in one chain only. Results that the file output
/// leaves for later (deferred placements) are put in place in groups (TPlacementBatch), in file
/// order, a group once enough have gathered or the oldest has waited a little; a file counts as
/// processed only once its result is in place. Cancelling stops handing out files; the files
/// being converted end interrupted, and results already complete are still put in place.
class TFileScheduler {
public:
  /// Checks a file on the run's thread before it is handed out (the questions); false skips it.
  using Check = std::function<bool(const std::string& path)>;
  /// Converts one file through `chain`, reporting to `record`; `chunk` is the chain's buffer.
  using Convert = std::function<void(TFilter& chain, TInputRecord& record, std::string& chunk)>;

  /// `chains` are the filters behind the input end, each of a separate chain.
  TFileScheduler(TProgressSink& run, std::vector<TFilter*> chains);
  ~TFileScheduler();

  void run(const std::vector<std::string>& files, const Check& check, const Convert& convert);
  /// Shows everything handed out so far, waiting for it to finish (before a question is asked).
  void catchUp();
  /// Called while `record`'s conversion waits for another run to let go of its file: the
  /// results this run holds are put in place, so that it lets go of its own files.
  void whileWaiting(TInputRecord& record);

  TProgressSink& runSink() { return run_; }
  /// Where the checks of the file being handed out report (its record, so that what they say
  /// is shown in file order); the run while no file is being checked.
  TProgressSink& checkSink() { return checking ? static_cast<TProgressSink&>(*checking) : run_; }

private:
  friend class TInputRecord;

  void dispatch(const std::string& path, const Check& check, const Convert& convert);
  void worker(std::size_t chain, const Convert& convert);
  /// Under the lock: `record`'s conversion has ended.
  void converted(TInputRecord& record);
  /// Shows and places everything handed out, waiting for what is still being converted.
  void drainAll();
  enum class Placing {
    WhenDue,    ///< a group once enough results have gathered or the oldest has waited
    HeadFirst,  ///< a group now: the window is full
    Everything, ///< every finished file's results now, waiting until they are in place
  };
  /// Puts in place and shows what is ready.
  void advance(Placing how);
  struct TPlacementGroup;
  /// Hands the group gathered to the placer thread (started on first use).
  void startPlacement();
  /// The placer thread: flushes each group it is handed, and lends a hand with the renames
  /// while it has nothing to flush, until stopPlacer.
  void placeGroups();
  void stopPlacer();
  /// Flushes `group`, then renames it: on this thread, or shared out among the threads (the
  /// renames of one group at a time) while this one goes on with the next group's flush.
  void placeGroup(std::unique_ptr<TPlacementGroup> group, bool shareRenames);
  /// Puts the result `index` of `group` in place (on any thread); the last ends the group.
  void placeOne(TPlacementGroup& group, std::size_t index);
  /// Shows the group's failures to its records and lets them be shown.
  void endGroup(TPlacementGroup& group);
  /// Takes renames of the group being renamed until none is left to take.
  void helpPlace();
  /// Under the lock.
  bool renamesToTake() const;
  void showHead();
  void publish(TInputRecord& record);
  /// A record whose list of errors is long: waits (or, on the run's thread, works) until it is
  /// the oldest and its errors have been shown.
  void relieve(TInputRecord& record, std::unique_lock<std::mutex>& lock);
  /// On the run's thread, between chunks: places results that have waited long enough.
  void tick(TInputRecord& record);
  bool parallel() const { return chains.size() > 1; }
  /// Under the lock: the oldest record can be shown or its results placed, or it waits for its
  /// errors to be shown.
  bool headNeedsShowing() const;

  TProgressSink& run_;
  std::vector<TFilter*> chains;
  std::vector<std::string> chunks; // one buffer per chain
  std::size_t fileCount = 0;
  std::size_t handedOut = 0;
  std::size_t shownEnd = 0;         // records before this index have been shown
  TInputRecord* checking = nullptr; // the file whose questions are being asked
  std::int32_t headPercentShown = -1;
  std::exception_ptr failure; // the first unexpected error of a worker

  std::mutex mutex;
  std::condition_variable changed;                  // a record was converted, or has many errors
  std::condition_variable workAvailable;            // for the workers
  std::condition_variable errorsShown;              // for workers waiting to report more errors
  std::deque<std::unique_ptr<TInputRecord>> window; // handed out and not yet shown, in order
  std::deque<TInputRecord*> queue;                  // handed out and not yet taken by a worker
  bool stopping = false;
  std::unique_ptr<TPlacementGroup> gathered; // waits for the placer
  std::unique_ptr<TPlacementGroup> renaming; // its renames are under way
  std::size_t renameNext = 0;                // of `renaming`: the next rename to take
  std::size_t groupsUnplaced = 0;            // gathered, being flushed or being renamed
  std::size_t pendingRecords = 0; // converted, with results not yet gathered into a group
  std::chrono::steady_clock::time_point oldestPending =
      std::chrono::steady_clock::time_point::max();
  std::atomic<int> recordsWaiting{0}; // whose conversion waits for another run
  bool placerStopping = false;        // for the placer: no more groups come
  std::condition_variable placerWake;
  std::condition_variable placementDone; // a group was taken by the placer or was placed
  std::shared_ptr<TRenameSettling> settling = std::make_shared<TRenameSettling>();
  std::thread placer;
  std::vector<std::thread> workers;
  std::thread::id runThread;
};

} // namespace tessik
