#include "io/stdio_ends.h"

#include "engine/positional_input.h"
#include "engine/progress_sink.h"
#include "platform/file_system.h"
#include "platform/write_all.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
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
  // Standard input redirected from a regular file can be read at any place, from where it
  // stands now to its end.
  std::optional<TDescriptorInput> whole;
  struct stat status {};
  if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    if (start >= 0 && start <= status.st_size)
      whole.emplace(fd_, static_cast<std::uint64_t>(start),
                    static_cast<std::uint64_t>(status.st_size - start), std::string(kInputName));
  }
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
  if (whole && nextFilter && nextFilter->takeWholeInput(*whole)) {
    try {
      endOfFile(thread->cancelled.load());
      thread->filesProcessed = 1;
      thread->showProcessed();
    } catch (const TFileError& error) {
      reportError(error.what());
    }
    // Read to its end, as a reader of chunks would have left it.
    ::lseek(fd_, 0, SEEK_END);
    endRun();
    return;
  }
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
  TGenericOutput::beginFile();
}

bool TStdoutOutput::write(std::string_view chunk) {
  if (failed_)
    return false;
  int error = 0;
  if (writeAll(fd_, chunk, error))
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
