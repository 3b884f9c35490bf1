#include "run/unchanged_results.h"

#include "io/opened_input.h"
#include "platform/file_system.h"
#include "run/chain_tail.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

// One pread, tried again after a signal.
ssize_t preadRetrying(int fd, char* buffer, std::size_t count, std::uint64_t offset) {
  ssize_t got;
  do
    got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
  while (got < 0 && errno == EINTR);
  return got;
}

} // namespace

TLeaveUnchanged::TLeaveUnchanged(std::unique_ptr<TFilter> next) : TFilter(std::move(next)) {}

TLeaveUnchanged::~TLeaveUnchanged() {
  closeOriginal();
}

void TLeaveUnchanged::closeOriginal() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

void TLeaveUnchanged::setInputName(std::string_view path) {
  closeOriginal();
  path_ = path;
  realPath_.clear();
  read_.reset();
  readFd_ = -1;
  start_ = {};
  startIsWhole_ = false;
  holding_ = false;
  failed_ = false;
  unchanged_ = false;
  TFilter::setInputName(path);
}

void TLeaveUnchanged::setInputFile(const TOpenedInput& input) {
  realPath_ = input.realPath;
  read_ = input.info;
  readFd_ = input.descriptor;
  start_ = input.start;
  startIsWhole_ = input.startIsWhole;
  TFilter::setInputFile(input);
}

int TLeaveUnchanged::openOriginal() const {
  // The input's own descriptor is the file read, whatever its name names now; its copy outlives
  // the input end's close. It shares the input's offset, so it is read at offsets only.
  if (readFd_ >= 0)
    return ::fcntl(readFd_, F_DUPFD_CLOEXEC, 0);
  const int fd = ::open((realPath_.empty() ? path_ : realPath_).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat found {};
  if (fd >= 0 &&
      (::fstat(fd, &found) != 0 || found.st_dev != read_->device || found.st_ino != read_->inode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void TLeaveUnchanged::openOutput(std::string_view name) {
  closeOriginal();
  outputName_ = name;
  matched_ = 0;
  readAt_ = 0;
  piece_ = {};
  at_ = 0;
  unchanged_ = false;
  // Only a result under the input's own name can replace it (not the later pieces of a split),
  // and only the file that was read is compared (not a merge's file that an input names);
  // without it the result goes to the output as it comes. A file the input end read whole
  // already is compared with what it read, without another look at the file.
  holding_ = false;
  if (name == path_ && read_) {
    if (!startIsWhole_)
      fd_ = openOriginal();
    holding_ = startIsWhole_ || fd_ >= 0;
  }
  if (!holding_)
    TFilter::openOutput(name);
}

bool TLeaveUnchanged::readBefore() {
  at_ = 0;
  if (readAt_ < start_.size()) {
    piece_ = start_.substr(readAt_);
  } else if (startIsWhole_ || fd_ < 0) {
    piece_ = {};
  } else {
    if (before_.empty())
      before_.resize(kReadSize);
    const ssize_t got = preadRetrying(fd_, before_.data(), before_.size(), readAt_);
    piece_ = std::string_view(before_.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  }
  readAt_ += piece_.size();
  return !piece_.empty();
}

bool TLeaveUnchanged::release(std::string_view rest) {
  holding_ = false;
  TFilter::openOutput(outputName_);
  // What matched before the piece at hand is read again, past what the input end read; the
  // piece's own part is at hand.
  const std::uint64_t earlier = matched_ - at_;
  const std::size_t fromStart =
      static_cast<std::size_t>(std::min<std::uint64_t>(earlier, start_.size()));
  if (!writeNext(start_.substr(0, fromStart))) {
    closeOriginal();
    return false;
  }
  if (earlier > fromStart && block_.empty())
    block_.resize(kReadSize);
  for (std::uint64_t at = fromStart; at < earlier;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(block_.size(), earlier - at));
    const ssize_t got = preadRetrying(fd_, block_.data(), wanted, at);
    if (got <= 0) {
      reportError("Cannot read file " + path_ +
                  " again: " + (got < 0 ? systemReason(errno) : std::string("it became shorter")));
      failed_ = true;
      closeOriginal();
      return false;
    }
    if (!writeNext(std::string_view(block_.data(), static_cast<std::size_t>(got)))) {
      closeOriginal();
      return false;
    }
    at += static_cast<std::uint64_t>(got);
  }
  closeOriginal();
  return writeNext(piece_.substr(0, at_)) && writeNext(rest);
}

bool TLeaveUnchanged::write(std::string_view chunk) {
  if (failed_)
    return false;
  if (!holding_)
    return writeNext(chunk);
  std::size_t same = 0;
  while (same < chunk.size()) {
    if (at_ == piece_.size() && !readBefore())
      return release(chunk.substr(same));
    const std::size_t n = std::min(chunk.size() - same, piece_.size() - at_);
    if (std::memcmp(chunk.data() + same, piece_.data() + at_, n) != 0)
      return release(chunk.substr(same));
    same += n;
    at_ += n;
    matched_ += n;
  }
  return true;
}

bool TLeaveUnchanged::endOfFile(bool interrupted) {
  if (holding_) {
    if (interrupted) {
      // Nothing reached the output: the original stays as it is.
      holding_ = false;
      closeOriginal();
      return false;
    }
    if (at_ == piece_.size() && !readBefore()) {
      holding_ = false;
      closeOriginal();
      unchanged_ = true;
      return true;
    }
    // The original goes on beyond the result.
    if (!release({})) {
      TFilter::endOfFile(true);
      return false;
    }
  }
  return TFilter::endOfFile(interrupted || failed_) && !failed_;
}

void leaveUnchangedResults(TFilter& head) {
  insertBeforeTail(head, [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TLeaveUnchanged>(std::move(tail));
  });
}

} // namespace tessik
