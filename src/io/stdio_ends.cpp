#include "io/stdio_ends.h"

#include "engine/positional_input.h"
#include "engine/progress_sink.h"
#include "io/file_input.h"
#include "platform/file_system.h"
#include "platform/write_all.h"

#include <algorithm>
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
  read_.reserve(kReadSize);
}

bool TStdinInput::readChunk() {
  bool ok = true;
  if (read_.size() - readFrom_ < kChunkSize) {
    // Keep what is left at the front and read behind it until a chunk is there or the input
    // ends.
    read_.erase(0, readFrom_);
    readFrom_ = 0;
    std::size_t filled = read_.size();
    read_.resize(kReadSize);
    while (filled < kChunkSize) {
      const ssize_t got = ::read(fd_, read_.data() + filled, kReadSize - filled);
      if (got < 0 && errno == EINTR) {
        if (thread->cancelled.load())
          break;
        continue;
      }
      if (got < 0) {
        reportError(std::string("Cannot read standard input: ") + std::strerror(errno));
        ok = false;
        break;
      }
      if (got == 0)
        break;
      filled += static_cast<std::size_t>(got);
    }
    read_.resize(filled);
  }
  const std::size_t taken = std::min(read_.size() - readFrom_, kChunkSize);
  chunk_ = std::string_view(read_).substr(readFrom_, taken);
  readFrom_ += taken;
  return ok;
}

void TStdinInput::run() {
  thread->statusText = "Processing standard input...";
  thread->showStatus();
  thread->currentFile = kInputName;
  thread->taskPercent = 0;
  thread->showFile();

  beginRun();
  thread->inputName = kInputName;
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
  // With "Detect per file" the first 64 KB are read before the chain hears of the input, and
  // for the binary test at least the first chunk.
  const bool detect = textMode() == TTextMode::Detect;
  const bool binaryTest = binaryFiles_ == kSkipBinary;
  std::string head;
  bool atEnd = false;
  if (detect || binaryTest) {
    const std::size_t wanted = detect ? kDetectionLength : kChunkSize;
    while (head.size() < wanted) {
      const bool read = readChunk();
      head += chunk_;
      if (!read || thread->cancelled.load() || chunk_.size() < kChunkSize) {
        atEnd = true;
        break;
      }
    }
  }
  if (binaryTest && looksBinary(head, declaredText_)) {
    // As a binary file is skipped: nothing reaches standard output.
    reportError("Standard input appears to be binary: skipped, nothing written (/BP converts it)");
    ++thread->filesSkipped;
    thread->showSkipped();
    thread->inputName.clear();
    endRun();
    return;
  }
  if (detect)
    announceTextFormat(head, atEnd);
  beginFile();
  openOutput(kInputName);
  if (whole && nextFilter && nextFilter->takeWholeInput(*whole)) {
    try {
      endInput();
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
  endInput();
  thread->inputName.clear();
  endRun();
}

void TStdinInput::endInput() {
  // Cut short by a cancel, the input is not counted.
  const bool interrupted = thread->cancelled.load();
  if (endOfFile(interrupted) && !interrupted) {
    thread->filesProcessed = 1;
    thread->showProcessed();
  }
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
