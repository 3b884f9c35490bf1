#pragma once

#include "io/placement_batch.h"
#include "platform/annotated_mutex.h"

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace tessik {

/// Results of several files put in place together.
struct TPlacementGroup {
  explicit TPlacementGroup(std::shared_ptr<TRenameSettling> settling)
      : batch(TPlacementBatch::Flushing::WholeFileSystem, std::move(settling)) {}
  TPlacementBatch batch;
  /// For each result, the file it came from (its place in the run); the placer leaves it be.
  std::vector<std::size_t> owners;
};

/// Where a placer hands its work back, on its own threads.
class TPlacementReceiver {
public:
  virtual ~TPlacementReceiver() = default;
  /// The group that waited has been taken: another may be submitted.
  virtual void groupTaken() = 0;
  /// `group` is in place, each result with its error; groups come back in the order submitted.
  virtual void groupPlaced(std::unique_ptr<TPlacementGroup> group) = 0;
  /// A group's renames wait to be taken: threads with nothing else to do may lend a hand
  /// (helpRename).
  virtual void renamesToShare() {}
};

/// Puts groups of results in place on a thread of its own while the run goes on, one queue in
/// (submit, one group waiting at a time) and one out (the receiver). Each group is flushed, then
/// renamed: in the order added, or, when no two results share a place, by several threads at
/// once while the next group is flushed (closing a replaced file costs as much as its rename):
/// its own and those the receiver lends when told there are renames to share. One group is
/// renamed at a time. A result's hold on its file goes as soon as it is in place. Without a
/// thread to be had, a group is placed on the thread that submits it.
class TResultPlacer {
public:
  enum class Renames {
    InOrder, ///< two results may share a place: the later wins
    AtOnce,  ///< no two results share a place
  };
  TResultPlacer(TPlacementReceiver& receiver, Renames renames);
  ~TResultPlacer();
  TResultPlacer(const TResultPlacer&) = delete;
  TResultPlacer& operator=(const TResultPlacer&) = delete;

  /// An empty group whose renames this placer makes durable.
  std::unique_ptr<TPlacementGroup> newGroup() const;
  /// Hands `group` over, once the one submitted before was taken (groupTaken).
  void submit(std::unique_ptr<TPlacementGroup> group) TSK_EXCLUDES(mutex_);
  /// After every group came back: makes every rename durable.
  void settle();
  /// From any thread: takes renames of the group being renamed until none is left to take.
  void helpRename() TSK_EXCLUDES(mutex_);
  /// Places what was submitted, then ends its threads.
  void stop() TSK_EXCLUDES(mutex_);

private:
  void start() TSK_EXCLUDES(mutex_);
  /// The placer's own thread: flushes each group, and lends a hand with the renames while it
  /// has nothing to flush.
  void placeGroups() TSK_EXCLUDES(mutex_);
  void place(std::unique_ptr<TPlacementGroup> group) TSK_EXCLUDES(mutex_);
  bool renamesToTake() const TSK_REQUIRES(mutex_);
  static void placeOne(TPlacementGroup& group, std::size_t index);

  TPlacementReceiver& receiver_;
  const Renames renames_;
  std::shared_ptr<TRenameSettling> settling_ = std::make_shared<TRenameSettling>();

  TMutex mutex_;
  std::unique_ptr<TPlacementGroup> waiting_ TSK_GUARDED_BY(mutex_);  // submitted, not taken
  std::unique_ptr<TPlacementGroup> renaming_ TSK_GUARDED_BY(mutex_); // its renames are taken
  std::size_t renameNext_ TSK_GUARDED_BY(mutex_) = 0;
  std::size_t renamesLeft_ TSK_GUARDED_BY(mutex_) = 0;
  bool renamesUnderWay_ TSK_GUARDED_BY(mutex_) = false; // until the group renamed came back
  bool stopping_ TSK_GUARDED_BY(mutex_) = false;
  TCondition work_;        // for the placer's thread: a group waits, renames to take, or stop
  TCondition renamesDone_; // the group renamed came back

  // Started with the first group, by the thread that submits (the run's).
  std::thread placer_;
};

} // namespace tessik
