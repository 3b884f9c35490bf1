#include "io/file_scheduler.h"

#include "engine/filter.h"
#include "io/file_output.h"
#include "platform/descriptor_limit.h"

#include <algorithm>
#include <cassert>
#include <system_error>

namespace tessik {

namespace {

// A group of results goes to the placer as soon as it is idle, or once this many files have
// gathered. While a group is flushed the next one gathers, up to kMaxGroupFiles: the slower the
// disk, the more files share each flush, and no result waits for a clock.
constexpr std::size_t kGroupFiles = 128;
constexpr std::size_t kMaxGroupFiles = 1024;
// Errors a file keeps while it waits to be shown; its chain waits when there are more.
constexpr std::size_t kErrorBacklog = 4096;

// What holds a file for its run until its results are in place.
struct TFileHold {
  std::unique_ptr<TFileClaim> claim;
  std::unique_ptr<TFileLock> lock;
};

} // namespace

TInputRecord::TInputRecord(TFileScheduler& scheduler, std::size_t index, std::string path)
    : index(index), path(std::move(path)), scheduler_(scheduler) {}

void TInputRecord::showFileProgress() {
  percent_.store(filePercent, std::memory_order_relaxed);
  scheduler_.recordProgress(*this);
}

void TInputRecord::addError(std::string_view text) {
  // Shown among the errors of other files: each names its own.
  nameInput(path, text, errorText);
  scheduler_.recordError(*this, errorText);
}

void TInputRecord::addNotice(std::string_view text) {
  scheduler_.recordNotice(*this, text);
}

void TInputRecord::showStatus() {
  scheduler_.recordStatus(*this);
}

void TInputRecord::cancel() {
  scheduler_.run_.cancel();
}

void TInputRecord::placeLater(TPendingPlacement placement) {
  placement.hold = hold_;
  pending_.push_back(std::move(placement));
}

void TInputRecord::holdUntilPlaced(std::unique_ptr<TFileClaim> claim,
                                   std::unique_ptr<TFileLock> lock) {
  hold_ = std::make_shared<TFileHold>(TFileHold{std::move(claim), std::move(lock)});
}

void TInputRecord::stoppedWaiting() {
  scheduler_.recordStoppedWaiting(*this);
}

TFileScheduler::TFileScheduler(TProgressSink& run, std::vector<TFilter*> chains)
    : run_(run), chains_(std::move(chains)), chunks_(chains_.size()),
      // Several chains only where no two results share a place (resultsApart); their workers
      // share the renames.
      placer_(*this, chains_.size() > 1 ? TResultPlacer::Renames::AtOnce
                                        : TResultPlacer::Renames::InOrder) {}

TFileScheduler::~TFileScheduler() {
  // After an error: what was handed to the placer is placed, and the workers end.
  placer_.stop();
  {
    const TLock lock(mutex_);
    stopping_ = true;
  }
  workAvailable_.notifyAll();
  errorsShown_.notifyAll();
  for (std::thread& thread : workers_)
    thread.join();
}

TProgressSink& TFileScheduler::checkSink() {
  runThread_.assertMine();
  return checking_ ? static_cast<TProgressSink&>(checking_->record) : run_;
}

void TFileScheduler::run(const std::vector<std::string>& files, const Check& check,
                         const Convert& convert) {
  runThread_.take();
  runThread_.assertMine();
  fileCount_ = files.size();
  if (parallel()) {
    // A thread that cannot be had (the process is at its limits) leaves its chain idle; with
    // none, the run's own thread converts.
    try {
      for (std::size_t i = 0; i < chains_.size(); ++i)
        workers_.emplace_back([this, i, &convert] { worker(i, convert); });
    } catch (const std::system_error&) {
    }
    if (workers_.empty())
      chains_.resize(1);
  }
  // Each file of the window may hold its input and its temporary file open: within the
  // descriptors the process may have, and within the temporary files a hard stop can find.
  const std::size_t windowLimit =
      std::clamp<std::size_t>((descriptorLimit() - 64) / 3, 16, kMaxTemporaryFiles / 2);
  while (handedOut_ < fileCount_ && !run_.cancelled.load()) {
    std::size_t waiting;
    {
      const TLock lock(mutex_);
      // A full window waits for its oldest file, while the chains convert and a group is placed.
      if (window_.size() >= windowLimit)
        waitForHead();
      waiting = window_.size();
    }
    if (waiting < windowLimit)
      dispatch(files[handedOut_], check, convert);
    advance(waiting >= windowLimit ? Placing::HeadFirst : Placing::WhenDue);
  }
  drainAll();
  // Every group has been placed.
  placer_.settle();
  placer_.stop();
  std::exception_ptr failure;
  {
    const TLock lock(mutex_);
    stopping_ = true;
    failure = failure_;
  }
  workAvailable_.notifyAll();
  for (std::thread& thread : workers_)
    thread.join();
  workers_.clear();
  if (failure)
    std::rethrow_exception(failure);
}

TFileScheduler::TSlot& TFileScheduler::slot(std::size_t index) {
  assert(index >= shownEnd_ && index - shownEnd_ < window_.size() && "a file of the window");
  return *window_[index - shownEnd_];
}

TFileScheduler::TSlot* TFileScheduler::beingChecked(std::size_t index) {
  if (!runThread_.isMine())
    return nullptr;
  runThread_.assertMine();
  return checking_ && checking_->record.index == index ? checking_.get() : nullptr;
}

bool TFileScheduler::tellsRunItself(std::size_t index) {
  if (!runThread_.isMine())
    return false;
  runThread_.assertMine();
  return live_ == index;
}

void TFileScheduler::dispatch(const std::string& path, const Check& check, const Convert& convert) {
  const std::size_t index = handedOut_++;
  // What its questions report waits in its slot, shown in file order.
  checking_ = std::make_unique<TSlot>(*this, index, path);
  bool convertIt = false;
  try {
    convertIt = check(path);
    checking_->outcome.skipped = !convertIt;
  } catch (const TFileError& error) {
    checking_->errors.emplace_back(error.what());
  }
  checking_->converted = !convertIt;
  TInputRecord& record = checking_->record;
  bool oldest;
  {
    const TLock lock(mutex_);
    window_.push_back(std::move(checking_));
    oldest = window_.size() == 1;
    if (convertIt && parallel()) {
      queue_.push_back(&record);
      workAvailable_.notifyOne();
    }
  }
  if (!convertIt || parallel())
    return;
  if (oldest)
    showHead();
  const TConversion outcome = convert(*chains_[0], record, chunks_[0]);
  record.releaseFile();
  live_.reset();
  const TLock lock(mutex_);
  converted(record, outcome);
}

void TFileScheduler::worker(std::size_t chain, const Convert& convert) {
  std::uint64_t renamesSeen = 0;
  for (;;) {
    TInputRecord* record = nullptr;
    {
      const TLock lock(mutex_);
      workAvailable_.wait(mutex_, [&]() TSK_REQUIRES(mutex_) {
        return stopping_ || !queue_.empty() || renamesShared_ != renamesSeen;
      });
      if (!queue_.empty()) {
        record = queue_.front();
        queue_.pop_front();
      } else if (renamesShared_ != renamesSeen) {
        renamesSeen = renamesShared_;
      } else {
        return;
      }
    }
    if (!record) {
      // Nothing to convert: a group's renames, which the oldest files wait for.
      placer_.helpRename();
      continue;
    }
    TConversion outcome;
    try {
      outcome = convert(*chains_[chain], *record, chunks_[chain]);
      record->releaseFile();
    } catch (...) {
      // Ends the run as an error would end a run of one chain.
      const TLock lock(mutex_);
      if (!failure_)
        failure_ = std::current_exception();
      run_.cancelled.store(true);
    }
    bool oldest;
    {
      const TLock lock(mutex_);
      converted(*record, outcome);
      oldest = record->index == shownEnd_;
    }
    // The run's thread waits for the oldest file; the others it finds when it gets there.
    if (oldest)
      changed_.notifyAll();
  }
}

void TFileScheduler::converted(TInputRecord& record, const TConversion& outcome) {
  TSlot& done = slot(record.index);
  done.pending = std::move(record.pending_);
  done.converted = true;
  done.outcome = outcome;
  if (!done.pending.empty())
    ++pendingFiles_;
}

void TFileScheduler::drainAll() {
  for (;;) {
    advance(Placing::Everything);
    const TLock lock(mutex_);
    if (window_.empty())
      return;
    waitForHead();
  }
}

void TFileScheduler::waitForHead() {
  changed_.wait(mutex_, [this]() TSK_REQUIRES(mutex_, runThread_) {
    return headNeedsShowing() || headProgressMoved();
  });
}

bool TFileScheduler::headProgressMoved() const {
  if (window_.empty() || window_.front()->converted)
    return false;
  return window_.front()->record.percent_.load(std::memory_order_relaxed) != headPercentShown_;
}

bool TFileScheduler::headNeedsShowing() const {
  if (window_.empty())
    return true;
  const TSlot& head = *window_.front();
  if (head.errors.size() >= kErrorBacklog || !head.statuses.empty())
    return true;
  if (!head.converted || head.inPlacement)
    return false;
  // Results still to be placed can be handed over once the placer took the group before.
  return head.pending.empty() || !groupWaiting_;
}

void TFileScheduler::catchUp() {
  runThread_.assertMine();
  drainAll();
  // The file being asked about is shown before its question.
  if (checking_ && checking_->record.index == namesShown_)
    showName(checking_->record);
}

std::unique_ptr<TPlacementGroup> TFileScheduler::gather(Placing how) {
  const bool everything = how == Placing::Everything;
  if (groupWaiting_ || pendingFiles_ == 0)
    return nullptr;
  if (!everything && how != Placing::HeadFirst && !groupDue())
    return nullptr;
  // Converted files' results, in file order. With several chains no two results share a place,
  // so a file still converting need not hold back the ones after it.
  auto group = placer_.newGroup();
  std::size_t taken = 0;
  for (const std::unique_ptr<TSlot>& waiting : window_) {
    if (!waiting->converted) {
      if (!parallel())
        break;
      continue;
    }
    if (waiting->pending.empty())
      continue;
    if (!everything && taken == kMaxGroupFiles)
      continue;
    for (TPendingPlacement& placement : waiting->pending) {
      group->batch.add(std::move(placement));
      group->owners.push_back(waiting->record.index);
    }
    waiting->inPlacement = true;
    waiting->pending.clear();
    ++taken;
  }
  pendingFiles_ -= taken;
  groupWaiting_ = true;
  ++groupsOut_;
  return group;
}

void TFileScheduler::advance(Placing how) {
  std::unique_ptr<TPlacementGroup> group;
  {
    const TLock lock(mutex_);
    // One group waits for the placer at a time; placing everything waits for its turn, so
    // that everything converted can be shown.
    if (how == Placing::Everything)
      changed_.wait(mutex_, [this]() TSK_REQUIRES(mutex_) { return !groupWaiting_; });
    group = gather(how);
  }
  if (group)
    placer_.submit(std::move(group));
  if (how == Placing::Everything) {
    const TLock lock(mutex_);
    changed_.wait(mutex_, [this]() TSK_REQUIRES(mutex_) { return groupsOut_ == 0; });
  }
  for (;;) {
    std::unique_ptr<TSlot> shown;
    {
      const TLock lock(mutex_);
      if (window_.empty())
        break;
      const TSlot& head = *window_.front();
      if (!head.converted || !head.pending.empty() || head.inPlacement)
        break;
      // No longer handed to any thread: what it holds is the run's thread's alone now.
      shown = std::move(window_.front());
      window_.pop_front();
      ++shownEnd_;
    }
    publish(*shown);
    headPercentShown_ = -1;
  }
  showHead();
}

void TFileScheduler::groupTaken() {
  {
    const TLock lock(mutex_);
    groupWaiting_ = false;
  }
  changed_.notifyAll();
}

void TFileScheduler::groupPlaced(std::unique_ptr<TPlacementGroup> group) {
  {
    const TLock lock(mutex_);
    for (std::size_t i = 0; i < group->owners.size(); ++i) {
      const TPendingPlacement& result = group->batch.results()[i];
      TSlot& owner = slot(group->owners[i]);
      owner.inPlacement = false;
      if (result.error == 0)
        continue;
      // Another program saved the file meanwhile: its version wins over a conversion of the old.
      owner.placementErrors.push_back(result.error == TPendingPlacement::kInputChanged
                                          ? result.inputName +
                                                " changed while it was converted; left as it is"
                                          : writeFailureText(result.target, result.error));
      owner.outcome.processed = false;
    }
    --groupsOut_;
  }
  changed_.notifyAll();
}

void TFileScheduler::renamesToShare() {
  {
    const TLock lock(mutex_);
    ++renamesShared_;
  }
  workAvailable_.notifyAll();
}

void TFileScheduler::showName(const TInputRecord& record) {
  run_.currentFile = record.path;
  run_.taskPercent = static_cast<std::int32_t>(record.index * 100 / fileCount_);
  run_.showFile();
  namesShown_ = record.index + 1;
}

void TFileScheduler::showHead() {
  TInputRecord* head = nullptr;
  std::vector<std::string> errors, notices, statuses;
  bool converted = false;
  bool dropped = false;
  {
    const TLock lock(mutex_);
    if (window_.empty())
      return;
    TSlot& oldest = *window_.front();
    head = &oldest.record;
    errors.swap(oldest.errors);
    notices.swap(oldest.notices);
    statuses.swap(oldest.statuses);
    converted = oldest.converted;
    dropped = oldest.outcome.dropped;
  }
  // After a cancel a file not yet converted may never be begun: its name waits until it is.
  if (head->index == namesShown_ && !dropped && (converted || !run_.cancelled.load()))
    showName(*head);
  for (const std::string& status : statuses) {
    run_.statusText = status;
    run_.showStatus();
  }
  for (const std::string& notice : notices)
    run_.addNotice(notice);
  for (const std::string& error : errors)
    run_.addError(error);
  if (!errors.empty())
    errorsShown_.notifyAll();
  if (!parallel() && !converted) {
    // Converted on this thread: from now on it tells the run itself.
    live_ = head->index;
  } else if (!converted) {
    const std::int32_t percent = head->percent_.load(std::memory_order_relaxed);
    if (percent != headPercentShown_) {
      headPercentShown_ = percent;
      run_.filePercent = percent;
      run_.showFileProgress();
    }
  }
}

void TFileScheduler::publish(const TSlot& shown) {
  // Dropped by a cancel before it was begun: the run never touched it.
  if (shown.outcome.dropped) {
    namesShown_ = std::max(namesShown_, shown.record.index + 1);
    return;
  }
  if (shown.record.index == namesShown_)
    showName(shown.record);
  for (const std::string& status : shown.statuses) {
    run_.statusText = status;
    run_.showStatus();
  }
  for (const std::string& notice : shown.notices)
    run_.addNotice(notice);
  for (const std::string& error : shown.errors)
    run_.addError(error);
  for (const std::string& error : shown.placementErrors)
    run_.addError(error);
  errorsShown_.notifyAll();
  if (shown.outcome.skipped) {
    ++run_.filesSkipped;
    run_.showSkipped();
  }
  if (!shown.outcome.opened)
    return;
  if (shown.outcome.processed) {
    ++run_.filesProcessed;
    run_.showProcessed();
  }
  if (shown.outcome.processed && shown.outcome.unchanged) {
    ++run_.filesUnchanged;
    run_.showUnchanged();
  }
  run_.filePercent = 100;
  run_.showFileProgress();
}

void TFileScheduler::recordProgress(TInputRecord& record) {
  if (tellsRunItself(record.index)) {
    run_.filePercent = record.filePercent;
    run_.showFileProgress();
  } else if (!parallel()) {
    // Converted on this thread while older files wait to be placed.
    runThread_.assertMine();
    tick(record);
  } else {
    // The run's thread shows the oldest file's progress: it may be waiting for it.
    bool oldest;
    {
      const TLock lock(mutex_);
      oldest = record.index == shownEnd_;
    }
    if (oldest)
      changed_.notifyAll();
  }
}

void TFileScheduler::recordError(TInputRecord& record, std::string_view text) {
  if (tellsRunItself(record.index)) {
    run_.addError(text);
    return;
  }
  if (TSlot* checked = beingChecked(record.index)) {
    checked->errors.emplace_back(text);
    return;
  }
  const bool here = runThread_.isMine();
  bool backlog;
  {
    const TLock lock(mutex_);
    TSlot& reports = slot(record.index);
    reports.errors.emplace_back(text);
    backlog = reports.errors.size() >= kErrorBacklog;
    if (backlog && !here) {
      // A worker's file: its chain waits until it is the oldest and its errors have been shown.
      changed_.notifyAll();
      errorsShown_.wait(mutex_, [&]() TSK_REQUIRES(mutex_) {
        return reports.errors.size() < kErrorBacklog || stopping_;
      });
      return;
    }
  }
  if (backlog) {
    // Converted on this thread: everything before it is shown, so that it may tell the run
    // itself.
    runThread_.assertMine();
    advance(Placing::Everything);
  }
}

void TFileScheduler::recordNotice(TInputRecord& record, std::string_view text) {
  if (tellsRunItself(record.index)) {
    run_.addNotice(text);
    return;
  }
  if (TSlot* checked = beingChecked(record.index)) {
    checked->notices.emplace_back(text);
    return;
  }
  const TLock lock(mutex_);
  slot(record.index).notices.emplace_back(text);
}

void TFileScheduler::recordStatus(TInputRecord& record) {
  if (tellsRunItself(record.index)) {
    run_.statusText = record.statusText;
    run_.showStatus();
    return;
  }
  if (TSlot* checked = beingChecked(record.index)) {
    checked->statuses.push_back(record.statusText);
    return;
  }
  {
    const TLock lock(mutex_);
    slot(record.index).statuses.push_back(record.statusText);
  }
  changed_.notifyAll();
}

void TFileScheduler::whileWaiting(TInputRecord& record) {
  if (!parallel() && runThread_.isMine()) {
    runThread_.assertMine();
    advance(Placing::Everything);
    return;
  }
  if (record.waitingForLock_)
    return;
  record.waitingForLock_ = true;
  {
    const TLock lock(mutex_);
    ++filesWaiting_;
  }
  changed_.notifyAll();
}

void TFileScheduler::recordStoppedWaiting(TInputRecord& record) {
  if (!record.waitingForLock_)
    return;
  record.waitingForLock_ = false;
  const TLock lock(mutex_);
  --filesWaiting_;
}

bool TFileScheduler::groupDue() const {
  if (pendingFiles_ == 0 || groupWaiting_)
    return false;
  // A file that waits for another run needs its results in place, so that the other lets go.
  // With one chain the run's thread converts the next file meanwhile: the results gather
  // until a long file lets them go (tick).
  return pendingFiles_ >= kGroupFiles || filesWaiting_ > 0 || (groupsOut_ == 0 && parallel());
}

void TFileScheduler::tick(const TInputRecord& converting) {
  // Only a file that takes more than one chunk holds back the results before it.
  if (converting.filePercent >= 100)
    return;
  bool idle;
  {
    const TLock lock(mutex_);
    idle = pendingFiles_ > 0 && !groupWaiting_ && groupsOut_ == 0;
  }
  if (idle)
    advance(Placing::HeadFirst);
}

} // namespace tessik
