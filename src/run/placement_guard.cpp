#include "run/placement_guard.h"

#include "engine/progress_sink.h"
#include "io/opened_input.h"
#include "platform/file_copy.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

TPlacementGuard::TPlacementGuard(std::unique_ptr<TFilter> next, TKeepOriginals keep)
    : TFilter(std::move(next)), keep_(std::move(keep)) {}

void TPlacementGuard::setInputName(std::string_view path) {
  inputName_ = path;
  realPath_.clear();
  size_.reset();
  haveInfo_ = false;
  TFilter::setInputName(path);
}

void TPlacementGuard::setInputFile(const TOpenedInput& input) {
  realPath_ = input.realPath;
  info_ = input.info;
  // Taken from the descriptor under the lock: the size of the original the journal keeps.
  size_.reset();
  if (input.stamp)
    size_ = static_cast<std::uint64_t>(input.stamp->size);
  haveInfo_ = true;
  TFilter::setInputFile(input);
}

void TPlacementGuard::openOutput(std::string_view name) {
  outputName_ = name;
  digest_.reset();
  TFilter::openOutput(name);
}

bool TPlacementGuard::write(std::string_view chunk) {
  if (keep_.journal)
    digest_.add(chunk);
  return TFilter::write(chunk);
}

bool TPlacementGuard::replacesInPlace() const {
  if (!haveInfo_ || !nextFilter)
    return false;
  std::string target;
  nextFilter->getTargetName(outputName_, target);
  if (target.empty() || target != inputName_)
    return false;
  // Only the file that was read: a merge writes one new file under another name.
  TFileInfo now;
  const std::string place = realPath_.empty() ? inputName_ : realPath_;
  return fileInfo(place, now) && now.device == info_.device && now.inode == info_.inode;
}

bool TPlacementGuard::keepBackup(const std::string& place) {
  const std::string backup = inputName_ + keep_.backupSuffix;
  // Beside the backup first, then over it in one step: an older backup goes only when the new
  // one is whole.
  const std::string temp = backup + ".tsk" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  if (::link(place.c_str(), temp.c_str()) != 0 &&
      !copyWithAttributes(place, temp, TCopyTarget::Replace)) {
    reportError("Cannot keep the backup " + backup + ": " + systemReason(errno));
    return false;
  }
  if (::rename(temp.c_str(), backup.c_str()) != 0) {
    reportError("Cannot keep the backup " + backup + ": " + systemReason(errno));
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool TPlacementGuard::endOfFile(bool interrupted) {
  if (!interrupted && keep_.journal &&
      keep_.journal->holds(realPath_.empty() ? inputName_ : realPath_)) {
    // A run over the home folder meets the journals themselves: converting them would spoil
    // the undo of this run and of the ones before.
    interrupted = true;
  } else if (!interrupted && (keep_.journal || !keep_.backupSuffix.empty()) && replacesInPlace()) {
    const std::string place = realPath_.empty() ? inputName_ : realPath_;
    bool kept = keep_.backupSuffix.empty() || keepBackup(place);
    if (kept && keep_.journal) {
      std::string message;
      const TKeepResult result = keep_.journal->keep(place, info_, size_, digest_.hex(), message);
      kept = result != TKeepResult::Failed;
      if (!kept)
        reportError(message);
      else if (!message.empty() && progress)
        progress->addNotice(message);
    }
    // Without its original kept the file is not replaced.
    if (!kept)
      interrupted = true;
  }
  return TFilter::endOfFile(interrupted);
}

void guardPlacement(TFilter& head, const TKeepOriginals& keep) {
  TFilter* before = &head;
  while (before->getNext() && before->getNext()->getNext())
    before = before->getNext();
  if (!before->getNext() || !before->getNext()->writesFiles())
    return;
  std::unique_ptr<TFilter> tail = before->setNext(nullptr);
  before->setNext(std::make_unique<TPlacementGuard>(std::move(tail), keep));
}

} // namespace tessik
