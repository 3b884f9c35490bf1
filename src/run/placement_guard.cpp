#include "run/placement_guard.h"

#include "engine/progress_sink.h"
#include "io/opened_input.h"
#include "platform/file_copy.h"
#include "platform/path.h"

#include <algorithm>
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

namespace {

// Renames `from` to `to` unless `to` exists; false with errno set (EEXIST when it does).
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    return false;
#endif
  // A file system that cannot refuse by itself: looked at just before.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// The number N of a name "`base`.~N~", or 0.
int backupNumber(std::string_view name, std::string_view base) {
  if (name.size() < base.size() + 4 || !name.starts_with(base) || !name.ends_with('~') ||
      name.substr(base.size(), 2) != ".~")
    return 0;
  int number = 0;
  for (const char c : name.substr(base.size() + 2, name.size() - base.size() - 3)) {
    if (c < '0' || c > '9' || number > 100000000)
      return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

} // namespace

int TPlacementGuard::highestBackupNumber(const std::string& backup) {
  const std::string folder = folderOf(backup);
  auto known = numberedBackups_.find(folder);
  if (known == numberedBackups_.end()) {
    // One look at the folder for all its files: after it the numbers are counted here.
    std::unordered_map<std::string, int> highest;
    std::vector<TFolderEntry> entries;
    int error = 0;
    listFolder(folder, entries, error);
    for (const TFolderEntry& entry : entries) {
      const std::size_t mark = entry.name.rfind(".~");
      if (mark == std::string::npos)
        continue;
      const std::string base = entry.name.substr(0, mark);
      int& top = highest[base];
      top = std::max(top, backupNumber(entry.name, base));
    }
    known = numberedBackups_.emplace(folder, std::move(highest)).first;
  }
  return known->second[std::string(extractFileName(backup))];
}

bool TPlacementGuard::keepBackup(const std::string& place) {
  const std::string wanted = inputName_ + keep_.backupSuffix;
  // A backup never replaces a file: when its name is taken (an earlier backup, or the user's own
  // file of that name) it takes the next number, as cp --backup=numbered does.
  std::string backup = wanted;
  int number = 0;
  const auto nextName = [&] {
    number = std::max(number, highestBackupNumber(wanted)) + 1;
    numberedBackups_[folderOf(wanted)][std::string(extractFileName(wanted))] = number;
    backup = wanted + ".~" + std::to_string(number) + "~";
  };
  const auto fail = [&] {
    reportError("Cannot keep the backup " + backup + ": " + systemReason(errno));
    return false;
  };
  std::string temp;
  for (;;) {
    if (temp.empty()) {
      if (::link(place.c_str(), backup.c_str()) == 0)
        break;
      if (errno == EEXIST) {
        nextName();
        continue;
      }
      // No hard links here: a whole copy beside it, then named in one step.
      temp = wanted + ".tsk" + std::to_string(::getpid());
      ::unlink(temp.c_str());
      if (!copyWithAttributes(place, temp, TCopyTarget::MustBeNew))
        return fail();
    }
    if (renameWithoutReplacing(temp, backup))
      break;
    if (errno != EEXIST) {
      const int error = errno;
      ::unlink(temp.c_str());
      errno = error;
      return fail();
    }
    nextName();
  }
  if (backup != wanted && progress)
    progress->addNotice("Kept the original of " + inputName_ + " as " + backup + ", since " +
                        wanted + " is there already");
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
