#include "io/file_scheduler.h"

#include "engine/filter.h"
#include "io/file_output.h"
#include "platform/descriptor_limit.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

namespace tessik {

/// Results put in place together, and the record of each.
struct TFileScheduler::TPlacementGroup {
  explicit TPlacementGroup(std::shared_ptr<TRenameSettling> settling)
      : batch(TPlacementBatch::Flushing::WholeFileSystem, std::move(settling)) {}
  TPlacementBatch batch;
  std::vector<TInputRecord*> owners;
  std::atomic<std::size_t> renamesLeft{0};
};

namespace {

// A group of results is put in place once this many files have gathered, or once the oldest
// has waited kGroupWait: enough to share the waits for the disk, soon enough to show progress.
// While a group is flushed the next one gathers, up to kMaxGroupFiles: the slower the disk, the
// more files share each flush.
constexpr std::size_t kGroupFiles = 128;
constexpr std::size_t kMaxGroupFiles = 1024;
constexpr auto kGroupWait = std::chrono::milliseconds(100);
// Errors a file keeps while it waits to be shown; its chain waits when there are more.
constexpr std::size_t kErrorBacklog = 4096;
// How often the run's thread looks at the oldest file's progress while it waits.
constexpr auto kProgressInterval = std::chrono::milliseconds(40);

} // namespace

TInputRecord::TInputRecord(TFileScheduler& scheduler, std::size_t index, std::string path)
    : index(index), path(std::move(path)), scheduler(scheduler) {}

void TInputRecord::showFileProgress() {
  percent.store(filePercent, std::memory_order_relaxed);
  if (live) {
    scheduler.run_.filePercent = filePercent;
    scheduler.run_.showFileProgress();
  } else if (!scheduler.parallel()) {
    scheduler.tick(*this);
  }
}

void TInputRecord::addError(std::string_view text) {
  // Shown among the errors of other files: each names its own.
  errorText = namingInput(path, text);
  if (live) {
    scheduler.run_.addError(errorText);
    return;
  }
  std::unique_lock lock(scheduler.mutex);
  errors.push_back(errorText);
  if (errors.size() >= kErrorBacklog)
    scheduler.relieve(*this, lock);
}

void TInputRecord::showStatus() {
  if (live) {
    scheduler.run_.statusText = statusText;
    scheduler.run_.showStatus();
    return;
  }
  {
    const std::lock_guard lock(scheduler.mutex);
    statuses.push_back(statusText);
  }
  scheduler.changed.notify_all();
}

void TInputRecord::addNotice(std::string_view text) {
  if (live) {
    scheduler.run_.addNotice(text);
    return;
  }
  const std::lock_guard lock(scheduler.mutex);
  notices.emplace_back(text);
}

void TInputRecord::cancel() {
  scheduler.run_.cancel();
}

void TInputRecord::stoppedWaiting() {
  if (waitingForLock.exchange(false))
    --scheduler.recordsWaiting;
}

void TInputRecord::placeLater(TPendingPlacement placement) {
  const std::lock_guard lock(scheduler.mutex);
  pending.push_back(std::move(placement));
}

TFileScheduler::TFileScheduler(TProgressSink& run, std::vector<TFilter*> chains)
    : run_(run), chains(std::move(chains)), chunks(this->chains.size()) {}

TFileScheduler::~TFileScheduler() {
  stopPlacer();
  {
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  workAvailable.notify_all();
  errorsShown.notify_all();
  for (std::thread& thread : workers)
    thread.join();
}

void TFileScheduler::run(const std::vector<std::string>& files, const Check& check,
                         const Convert& convert) {
  fileCount = files.size();
  runThread = std::this_thread::get_id();
  if (parallel()) {
    // A thread that cannot be had (the process is at its limits) leaves its chain idle; with
    // none, the run's own thread converts.
    try {
      for (std::size_t i = 0; i < chains.size(); ++i)
        workers.emplace_back([this, i, &convert] { worker(i, convert); });
    } catch (const std::system_error&) {
    }
    if (workers.empty())
      chains.resize(1);
  }
  // Each file of the window may hold its input and its temporary file open: within the
  // descriptors the process may have, and within the temporary files a hard stop can find.
  const std::size_t windowLimit =
      std::clamp<std::size_t>((descriptorLimit() - 64) / 3, 16, kMaxTemporaryFiles / 2);
  while (handedOut < fileCount && !run_.cancelled.load()) {
    std::size_t waiting;
    {
      std::unique_lock lock(mutex);
      // A full window waits for its oldest file, while the chains convert and a group is placed.
      if (window.size() >= windowLimit)
        changed.wait_for(lock, kProgressInterval, [this] { return headNeedsShowing(); });
      waiting = window.size();
    }
    if (waiting < windowLimit)
      dispatch(files[handedOut++], check, convert);
    advance(waiting >= windowLimit ? Placing::HeadFirst : Placing::WhenDue);
  }
  drainAll();
  // Every group has been placed.
  settling->settle();
  stopPlacer();
  {
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  workAvailable.notify_all();
  for (std::thread& thread : workers)
    thread.join();
  workers.clear();
  if (failure)
    std::rethrow_exception(failure);
}

void TFileScheduler::dispatch(const std::string& path, const Check& check, const Convert& convert) {
  auto owned = std::make_unique<TInputRecord>(*this, handedOut - 1, path);
  TInputRecord& record = *owned;
  bool convertIt = false;
  checking = &record;
  try {
    convertIt = check(path);
    record.skipped = !convertIt;
  } catch (const TFileError& error) {
    record.errors.emplace_back(error.what());
  }
  checking = nullptr;
  {
    const std::lock_guard lock(mutex);
    window.push_back(std::move(owned));
    if (!convertIt) {
      record.converted = true;
    } else if (parallel()) {
      queue.push_back(&record);
      workAvailable.notify_one();
    }
  }
  if (!convertIt || parallel())
    return;
  if (window.size() == 1)
    showHead();
  convert(*chains[0], record, chunks[0]);
  if (record.pending.empty())
    record.releaseFile();
  const std::lock_guard lock(mutex);
  converted(record);
}

void TFileScheduler::worker(std::size_t chain, const Convert& convert) {
  for (;;) {
    TInputRecord* record;
    {
      std::unique_lock lock(mutex);
      workAvailable.wait(lock, [this] { return stopping || !queue.empty() || renamesToTake(); });
      // A group's renames come first: the oldest files wait for them.
      if (renamesToTake()) {
        lock.unlock();
        helpPlace();
        continue;
      }
      if (queue.empty())
        return;
      record = queue.front();
      queue.pop_front();
    }
    try {
      convert(*chains[chain], *record, chunks[chain]);
      if (record->pending.empty())
        record->releaseFile();
    } catch (...) {
      // Ends the run as an error would end a run of one chain.
      const std::lock_guard lock(mutex);
      if (!failure)
        failure = std::current_exception();
      run_.cancelled.store(true);
    }
    {
      const std::lock_guard lock(mutex);
      converted(*record);
    }
    changed.notify_all();
  }
}

void TFileScheduler::converted(TInputRecord& record) {
  record.converted = true;
  record.convertedAt = std::chrono::steady_clock::now();
  if (!record.pending.empty()) {
    ++pendingRecords;
    oldestPending = std::min(oldestPending, record.convertedAt);
  }
}

void TFileScheduler::drainAll() {
  for (;;) {
    advance(Placing::Everything);
    std::unique_lock lock(mutex);
    if (window.empty())
      return;
    changed.wait_for(lock, kProgressInterval, [this] { return headNeedsShowing(); });
  }
}

bool TFileScheduler::headNeedsShowing() const {
  if (window.empty())
    return true;
  const TInputRecord& head = *window.front();
  if (head.errors.size() >= kErrorBacklog || !head.statuses.empty())
    return true;
  if (!head.converted || head.inPlacement)
    return false;
  // Results still to be placed can be handed over once the placer took the group before.
  return head.pending.empty() || !gathered;
}

void TFileScheduler::catchUp() {
  drainAll();
  // The file being asked about is shown before its question.
  if (checking && !checking->nameShown) {
    run_.currentFile = checking->path;
    run_.taskPercent = static_cast<std::int32_t>(checking->index * 100 / fileCount);
    run_.showFile();
    checking->nameShown = true;
  }
}

void TFileScheduler::advance(Placing how) {
  const bool everything = how == Placing::Everything;
  bool start = false;
  {
    std::unique_lock lock(mutex);
    // One group waits for the placer at a time; placing everything waits for its turn, and then
    // for everything to be in place, so that everything converted can be shown.
    if (gathered && everything)
      placementDone.wait(lock, [this] { return !gathered; });
    if (!gathered) {
      if (pendingRecords > 0 && (everything || how == Placing::HeadFirst ||
                                 recordsWaiting.load() > 0 || pendingRecords >= kGroupFiles ||
                                 std::chrono::steady_clock::now() - oldestPending >= kGroupWait)) {
        // Converted records' results, in file order. With several chains no two results share
        // a place, so a file still converting need not hold back the ones after it.
        auto group = std::make_unique<TPlacementGroup>(settling);
        std::size_t taken = 0;
        oldestPending = std::chrono::steady_clock::time_point::max();
        for (const auto& record : window) {
          if (!record->converted) {
            if (!parallel())
              break;
            continue;
          }
          if (record->pending.empty())
            continue;
          if (!everything && taken == kMaxGroupFiles) {
            oldestPending = std::min(oldestPending, record->convertedAt);
            continue;
          }
          record->placementsLeft.store(static_cast<int>(record->pending.size()));
          for (TPendingPlacement& placement : record->pending) {
            group->batch.add(std::move(placement));
            group->owners.push_back(record.get());
          }
          record->inPlacement = true;
          record->pending.clear();
          ++taken;
        }
        pendingRecords -= taken;
        gathered = std::move(group);
        ++groupsUnplaced;
        start = true;
      }
    }
  }
  if (start)
    startPlacement();
  if (everything) {
    std::unique_lock lock(mutex);
    placementDone.wait(lock, [this] { return groupsUnplaced == 0; });
  }
  for (;;) {
    std::unique_ptr<TInputRecord> record;
    {
      const std::lock_guard lock(mutex);
      if (window.empty())
        break;
      const TInputRecord& head = *window.front();
      if (!head.converted || !head.pending.empty() || head.inPlacement)
        break;
      record = std::move(window.front());
      window.pop_front();
    }
    publish(*record);
    ++shownEnd;
    headPercentShown = -1;
  }
  showHead();
}

void TFileScheduler::startPlacement() {
  if (!placer.joinable()) {
    try {
      placer = std::thread([this] { placeGroups(); });
    } catch (const std::system_error&) {
      // No thread to be had: this one places the group.
      std::unique_ptr<TPlacementGroup> group;
      {
        const std::lock_guard lock(mutex);
        group = std::move(gathered);
      }
      placementDone.notify_all();
      placeGroup(std::move(group), false);
      return;
    }
  }
  placerWake.notify_one();
}

bool TFileScheduler::renamesToTake() const {
  return renaming && renameNext < renaming->batch.size();
}

void TFileScheduler::placeGroups() {
  for (;;) {
    std::unique_ptr<TPlacementGroup> group;
    {
      std::unique_lock lock(mutex);
      placerWake.wait(lock, [this] { return gathered || placerStopping || renamesToTake(); });
      group = std::move(gathered);
      if (!group && !renamesToTake())
        return;
    }
    if (!group) {
      helpPlace();
      continue;
    }
    // The next group may gather now.
    placementDone.notify_all();
    changed.notify_all();
    placeGroup(std::move(group), true);
  }
}

void TFileScheduler::stopPlacer() {
  {
    const std::lock_guard lock(mutex);
    placerStopping = true;
  }
  placerWake.notify_all();
  if (placer.joinable())
    placer.join();
}

void TFileScheduler::placeGroup(std::unique_ptr<TPlacementGroup> group, bool shareRenames) {
  // While this group is flushed, the one before may still be renamed.
  group->batch.flush();
  const std::size_t count = group->batch.size();
  group->renamesLeft.store(count);
  if (!shareRenames || !parallel() || count < 2) {
    // One after the other, in file order: with one chain two results may share a place.
    for (std::size_t i = 0; i < count; ++i)
      placeOne(*group, i);
    return;
  }
  // With several chains no two results share a place: the renames may run in any order, and
  // the chains' threads lend a hand (closing a replaced file costs as much as its rename). One
  // group is renamed at a time: this one waits for the renames of the one before, and takes
  // part in them.
  helpPlace();
  {
    std::unique_lock lock(mutex);
    placementDone.wait(lock, [this] { return !renaming; });
    renaming = std::move(group);
    renameNext = 0;
  }
  workAvailable.notify_all();
}

void TFileScheduler::placeOne(TPlacementGroup& group, std::size_t index) {
  try {
    group.batch.place(index);
  } catch (const std::bad_alloc&) {
    // Placing a result across file systems copies it; the original stays.
    TPendingPlacement& placement = group.batch.results()[index];
    placement.file->discard();
    placement.error = ENOMEM;
  }
  // In place: the file is free for other runs now, not only once it has been shown.
  TInputRecord& owner = *group.owners[index];
  if (owner.placementsLeft.fetch_sub(1) == 1)
    owner.releaseFile();
  if (group.renamesLeft.fetch_sub(1) == 1)
    endGroup(group);
}

void TFileScheduler::helpPlace() {
  for (;;) {
    TPlacementGroup* group;
    std::size_t index;
    {
      const std::lock_guard lock(mutex);
      if (!renamesToTake())
        return;
      group = renaming.get();
      index = renameNext++;
    }
    placeOne(*group, index);
  }
}

void TFileScheduler::endGroup(TPlacementGroup& group) {
  group.batch.finish();
  for (std::size_t i = 0; i < group.owners.size(); ++i) {
    const TPendingPlacement& result = group.batch.results()[i];
    if (result.error == 0)
      continue;
    // Another program saved the file meanwhile: its version wins over a conversion of the old.
    group.owners[i]->placementErrors.push_back(
        result.error == TPendingPlacement::kInputChanged
            ? result.inputName + " changed while it was converted; left as it is"
            : writeFailureText(result.target, result.error));
    group.owners[i]->processed = false;
  }
  // The group ends here when it was renamed by several threads; otherwise its placer ends it.
  std::unique_ptr<TPlacementGroup> ended;
  {
    const std::lock_guard lock(mutex);
    for (TInputRecord* owner : group.owners)
      owner->inPlacement = false;
    if (renaming.get() == &group)
      ended = std::move(renaming);
    --groupsUnplaced;
  }
  placementDone.notify_all();
  changed.notify_all();
}

void TFileScheduler::showHead() {
  TInputRecord* head = nullptr;
  std::vector<std::string> errors, notices, statuses;
  bool converted = false;
  {
    const std::lock_guard lock(mutex);
    if (window.empty())
      return;
    head = window.front().get();
    errors.swap(head->errors);
    notices.swap(head->notices);
    statuses.swap(head->statuses);
    converted = head->converted;
  }
  if (!head->nameShown) {
    run_.currentFile = head->path;
    run_.taskPercent = static_cast<std::int32_t>(head->index * 100 / fileCount);
    run_.showFile();
    head->nameShown = true;
  }
  for (const std::string& status : statuses) {
    run_.statusText = status;
    run_.showStatus();
  }
  for (const std::string& notice : notices)
    run_.addNotice(notice);
  for (const std::string& error : errors)
    run_.addError(error);
  if (!errors.empty())
    errorsShown.notify_all();
  if (!parallel() && !converted && std::this_thread::get_id() == runThread) {
    // Converted on this thread: from now on it tells the run itself.
    head->live = true;
  } else if (!converted) {
    const std::int32_t percent = head->percent.load(std::memory_order_relaxed);
    if (percent != headPercentShown) {
      headPercentShown = percent;
      run_.filePercent = percent;
      run_.showFileProgress();
    }
  }
}

void TFileScheduler::publish(TInputRecord& record) {
  if (!record.nameShown) {
    run_.currentFile = record.path;
    run_.taskPercent = static_cast<std::int32_t>(record.index * 100 / fileCount);
    run_.showFile();
    record.nameShown = true;
  }
  // The record is no longer handed to any thread: its fields need no lock now.
  for (const std::string& status : record.statuses) {
    run_.statusText = status;
    run_.showStatus();
  }
  for (const std::string& notice : record.notices)
    run_.addNotice(notice);
  for (const std::string& error : record.errors)
    run_.addError(error);
  for (const std::string& error : record.placementErrors)
    run_.addError(error);
  errorsShown.notify_all();
  if (record.skipped) {
    ++run_.filesSkipped;
    run_.showSkipped();
  }
  if (!record.opened)
    return;
  if (record.processed) {
    ++run_.filesProcessed;
    run_.showProcessed();
  }
  run_.filePercent = 100;
  run_.showFileProgress();
}

void TFileScheduler::relieve(TInputRecord& record, std::unique_lock<std::mutex>& lock) {
  if (!parallel()) {
    // Converted on this thread: show everything before it, so that it may tell the run itself.
    lock.unlock();
    advance(Placing::Everything);
    lock.lock();
    return;
  }
  changed.notify_all();
  errorsShown.wait(lock, [&] { return record.errors.size() < kErrorBacklog || stopping; });
}

void TFileScheduler::tick(TInputRecord&) {
  bool due = false;
  {
    const std::lock_guard lock(mutex);
    for (const auto& waiting : window) {
      if (!waiting->converted)
        break;
      if (!waiting->pending.empty()) {
        due = std::chrono::steady_clock::now() - waiting->convertedAt >= kGroupWait;
        break;
      }
    }
  }
  if (due)
    advance(Placing::Everything);
}

void TFileScheduler::whileWaiting(TInputRecord& record) {
  if (!parallel() && std::this_thread::get_id() == runThread) {
    advance(Placing::Everything);
    return;
  }
  if (!record.waitingForLock.exchange(true)) {
    ++recordsWaiting;
    changed.notify_all();
  }
}

} // namespace tessik
