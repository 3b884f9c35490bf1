#include "io/result_placer.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace tessik {

TResultPlacer::TResultPlacer(TPlacementReceiver& receiver, Renames renames)
    : receiver_(receiver), renames_(renames) {}

TResultPlacer::~TResultPlacer() {
  stop();
}

std::unique_ptr<TPlacementGroup> TResultPlacer::newGroup() const {
  return std::make_unique<TPlacementGroup>(settling_);
}

void TResultPlacer::submit(std::unique_ptr<TPlacementGroup> group) {
  if (!placer_.joinable()) {
    try {
      placer_ = std::thread([this] { placeGroups(); });
    } catch (const std::system_error&) {
    }
  }
  if (!placer_.joinable()) {
    // No thread to be had: the group is placed here, in the order added.
    receiver_.groupTaken();
    group->batch.commit();
    receiver_.groupPlaced(std::move(group));
    return;
  }
  {
    const TLock lock(mutex_);
    waiting_ = std::move(group);
  }
  work_.notifyOne();
}

void TResultPlacer::settle() {
  settling_->settle();
}

void TResultPlacer::stop() {
  {
    const TLock lock(mutex_);
    stopping_ = true;
  }
  work_.notifyAll();
  if (placer_.joinable())
    placer_.join();
}

bool TResultPlacer::renamesToTake() const {
  return renaming_ && renameNext_ < renaming_->batch.size();
}

void TResultPlacer::placeGroups() {
  for (;;) {
    std::unique_ptr<TPlacementGroup> group;
    {
      const TLock lock(mutex_);
      work_.wait(mutex_, [this]() TSK_REQUIRES(mutex_) {
        return waiting_ || stopping_ || renamesToTake();
      });
      group = std::move(waiting_);
      if (!group && !renamesToTake())
        return;
    }
    if (!group) {
      helpRename();
      continue;
    }
    // The next group may gather now.
    receiver_.groupTaken();
    place(std::move(group));
  }
}

void TResultPlacer::place(std::unique_ptr<TPlacementGroup> group) {
  // While this group is flushed, the one before may still be renamed.
  group->batch.flush();
  const std::size_t count = group->batch.size();
  if (renames_ == Renames::InOrder || count < 2) {
    // One after the other, in the order added: two results may share a place.
    for (std::size_t i = 0; i < count; ++i)
      placeOne(*group, i);
    group->batch.finish();
    receiver_.groupPlaced(std::move(group));
    return;
  }
  // This thread takes part in the renames of the group before, then hands this group's over
  // and goes on with the next flush.
  helpRename();
  {
    const TLock lock(mutex_);
    renamesDone_.wait(mutex_, [this]() TSK_REQUIRES(mutex_) { return !renamesUnderWay_; });
    renaming_ = std::move(group);
    renameNext_ = 0;
    renamesLeft_ = count;
    renamesUnderWay_ = true;
  }
  receiver_.renamesToShare();
}

void TResultPlacer::placeOne(TPlacementGroup& group, std::size_t index) {
  try {
    group.batch.place(index);
  } catch (const std::bad_alloc&) {
    // Placing a result across file systems copies it; the original stays.
    TPendingPlacement& placement = group.batch.results()[index];
    placement.file->discard();
    placement.error = ENOMEM;
  }
}

void TResultPlacer::helpRename() {
  for (;;) {
    TPlacementGroup* group;
    std::size_t index;
    {
      const TLock lock(mutex_);
      if (!renamesToTake())
        return;
      group = renaming_.get();
      index = renameNext_++;
    }
    placeOne(*group, index);
    std::unique_ptr<TPlacementGroup> renamed;
    {
      const TLock lock(mutex_);
      if (--renamesLeft_ == 0)
        renamed = std::move(renaming_);
    }
    if (!renamed)
      continue;
    // The last rename ends the group: it goes back before the next group's renames begin.
    renamed->batch.finish();
    receiver_.groupPlaced(std::move(renamed));
    {
      const TLock lock(mutex_);
      renamesUnderWay_ = false;
    }
    renamesDone_.notifyAll();
  }
}

} // namespace tessik
