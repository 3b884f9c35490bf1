#include "run/unchanged_results.h"

#include "io/opened_input.h"
#include "platform/file_system.h"
#include "run/chain_tail.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessik {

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
  holding_ = false;
  failed_ = false;
  TFilter::setInputName(path);
}

void TLeaveUnchanged::setInputFile(const TOpenedInput& input) {
  realPath_ = input.realPath;
  TFilter::setInputFile(input);
}

void TLeaveUnchanged::openOutput(std::string_view name) {
  closeOriginal();
  outputName_ = name;
  matched_ = 0;
  before_.clear();
  at_ = 0;
  // Only a result under the input's own name can replace it (not the later pieces of a split);
  // without the original to compare with, the result goes to the output as it comes.
  if (name == path_)
    fd_ = ::open((realPath_.empty() ? path_ : realPath_).c_str(), O_RDONLY | O_CLOEXEC);
  holding_ = fd_ >= 0;
  if (!holding_)
    TFilter::openOutput(name);
}

bool TLeaveUnchanged::readBefore() {
  before_.resize(kReadSize);
  ssize_t got;
  do
    got = ::read(fd_, before_.data(), before_.size());
  while (got < 0 && errno == EINTR);
  before_.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  at_ = 0;
  return got > 0;
}

bool TLeaveUnchanged::release(std::string_view rest) {
  holding_ = false;
  TFilter::openOutput(outputName_);
  std::string block(kReadSize, '\0');
  for (std::uint64_t at = 0; at < matched_;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), matched_ - at));
    const ssize_t got = ::pread(fd_, block.data(), wanted, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      reportError("Cannot read file " + path_ +
                  " again: " + (got < 0 ? systemReason(errno) : std::string("it became shorter")));
      failed_ = true;
      closeOriginal();
      return false;
    }
    if (!writeNext(std::string_view(block.data(), static_cast<std::size_t>(got)))) {
      closeOriginal();
      return false;
    }
    at += static_cast<std::uint64_t>(got);
  }
  closeOriginal();
  return writeNext(rest);
}

bool TLeaveUnchanged::write(std::string_view chunk) {
  if (failed_)
    return false;
  if (!holding_)
    return writeNext(chunk);
  std::size_t same = 0;
  while (same < chunk.size()) {
    if (at_ == before_.size() && !readBefore())
      return release(chunk.substr(same));
    const std::size_t n = std::min(chunk.size() - same, before_.size() - at_);
    if (std::memcmp(chunk.data() + same, before_.data() + at_, n) != 0)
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
    if (at_ == before_.size() && !readBefore()) {
      holding_ = false;
      closeOriginal();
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
