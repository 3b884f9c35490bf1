#include "io/stdio_ends.h"

#include "engine/progress_sink.h"
#include "platform/write_all.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tessik {

namespace {

constexpr std::string_view kInputName = "Standard input";

} // namespace

TStdinInput::TStdinInput(std::unique_ptr<TFilter> next, int fd)
    : TGenericInput(std::move(next)), fd_(fd) {
  chunk_.reserve(kChunkSize);
}

bool TStdinInput::readChunk() {
  chunk_.resize(kChunkSize);
  std::size_t filled = 0;
  while (filled < kChunkSize) {
    const ssize_t got = ::read(fd_, chunk_.data() + filled, kChunkSize - filled);
    if (got < 0 && errno == EINTR) {
      if (thread->cancelled.load())
        break;
      continue;
    }
    if (got < 0) {
      chunk_.resize(filled);
      reportError(std::string("Cannot read standard input: ") + std::strerror(errno));
      return false;
    }
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
  }
  chunk_.resize(filled);
  return true;
}

void TStdinInput::run() {
  thread->statusText = "Processing standard input...";
  thread->showStatus();
  thread->currentFile = kInputName;
  thread->taskPercent = 0;
  thread->showFile();

  beginRun();
  setInputName(kInputName);
  // With "Detect per file" the first 64 KB are read before the chain hears of the input.
  std::string head;
  bool atEnd = false;
  if (textMode() == TTextMode::Detect) {
    while (head.size() < kDetectionLength) {
      const bool read = readChunk();
      head += chunk_;
      if (!read || thread->cancelled.load() || chunk_.size() < kChunkSize) {
        atEnd = true;
        break;
      }
    }
    announceTextFormat(head, atEnd);
  }
  beginFile();
  openOutput(kInputName);
  bool passed = true;
  for (std::size_t at = 0; at < head.size() && passed; at += kChunkSize)
    passed = write(std::string_view(head).substr(at, kChunkSize));
  if (passed && atEnd && head.empty())
    write({});
  if (passed && !atEnd) {
    for (;;) {
      const bool read = readChunk();
      if (!write(chunk_) || !read || thread->cancelled.load() || chunk_.size() < kChunkSize)
        break;
    }
  }
  thread->filesProcessed = 1;
  thread->showProcessed();
  endOfFile(thread->cancelled.load());
  endRun();
}

TStdoutOutput::TStdoutOutput(int fd, std::atomic<bool>* readerGone)
    : TGenericOutput(nullptr), fd_(fd), readerGone_(readerGone) {}

void TStdoutOutput::beginFile() {
  failed_ = false;
  pending_.clear();
  TGenericOutput::beginFile();
}

bool TStdoutOutput::write(std::string_view chunk) {
  if (failed_)
    return false;
  if (pending_.empty() && chunk.size() >= kWriteSize) {
    // Whole pieces straight from the chunk; the rest waits.
    const std::size_t whole = chunk.size() - chunk.size() % kWriteSize;
    return writeOut(chunk.substr(0, whole)) && write(chunk.substr(whole));
  }
  if (pending_.capacity() < kWriteSize)
    pending_.reserve(kWriteSize);
  const std::size_t taken = std::min(chunk.size(), kWriteSize - pending_.size());
  pending_.append(chunk.substr(0, taken));
  if (pending_.size() < kWriteSize)
    return true;
  const bool written = writeOut(pending_);
  pending_.clear();
  return written && write(chunk.substr(taken));
}

bool TStdoutOutput::endOfFile(bool interrupted) {
  const bool written = failed_ || pending_.empty() || writeOut(pending_);
  pending_.clear();
  return TGenericOutput::endOfFile(interrupted) && written;
}

bool TStdoutOutput::writeOut(std::string_view bytes) {
  int error = 0;
  if (writeAll(fd_, bytes, error))
    return true;
  failed_ = true;
  if (error == EPIPE && readerGone_) {
    readerGone_->store(true);
    return false;
  }
  reportError(std::string("Cannot write standard output: ") + std::strerror(error));
  return false;
}

} // namespace tessik
