#include "filters/execute_program.h"

#include "platform/file_system.h"
#include "platform/process.h"
#include "run/progress_sink.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

constexpr std::size_t kChunkSize = 16384;

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

} // namespace

TExecuteProgram::TExecuteProgram(std::unique_ptr<TFilter> next, std::string resultFile,
                                 std::string feedFile, std::string commandText)
    : TFilter(std::move(next)), resultFile(std::move(resultFile)), feedFile(std::move(feedFile)),
      commandText(std::move(commandText)) {}

TExecuteProgram::~TExecuteProgram() {
  if (feedStream >= 0)
    ::close(feedStream);
}

void TExecuteProgram::closeFeed() {
  if (feedStream >= 0 && ::close(feedStream) != 0 && !feedFailed_) {
    feedFailed_ = true;
    reportError("Cannot write file " + feedFile + ": " + systemReason(errno));
  }
  feedStream = -1;
}

void TExecuteProgram::beginFile() {
  closeFeed();
  feedFailed_ = false;
  feedStream = ::open(feedFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (feedStream < 0) {
    feedFailed_ = true;
    reportError("Cannot create file " + feedFile);
  }
  TFilter::beginFile();
}

bool TExecuteProgram::write(std::string_view chunk) {
  if (feedFailed_ || feedStream < 0)
    return false;
  while (!chunk.empty()) {
    const ssize_t written = ::write(feedStream, chunk.data(), chunk.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      feedFailed_ = true;
      reportError("Cannot write file " + feedFile + ": " +
                  systemReason(written < 0 ? errno : ENOSPC));
      return false;
    }
    chunk.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool TExecuteProgram::endOfFile(bool interrupted) {
  closeFeed();
  if (feedFailed_) {
    // Without the whole input the program's result would not be this file's conversion.
    TFilter::endOfFile(true);
    return false;
  }
  // A result left over from the previous input must never pass for this one's.
  if (!sameFile(resultFile, feedFile))
    ::unlink(resultFile.c_str());

  const TProgramResult ran = runProgram(commandText);
  if (!ran.started) {
    if (progress)
      progress->cancel();
    reportError("Couldn't run program " + commandText);
    TFilter::endOfFile(true);
    return false;
  }
  if (ran.signalled) {
    reportError("Program ended by signal " + std::to_string(ran.status) + ": " + commandText);
    TFilter::endOfFile(true);
    return false;
  }
  if (!sendResult()) {
    TFilter::endOfFile(true);
    return false;
  }
  return TFilter::endOfFile(interrupted);
}

bool TExecuteProgram::sendResult() {
  TInputFile result;
  try {
    result.open(resultFile);
    chunk_.resize(kChunkSize);
    for (;;) {
      const std::size_t got = result.read(chunk_.data(), kChunkSize);
      if (!writeNext(std::string_view(chunk_.data(), got)) || got < kChunkSize)
        break;
    }
  } catch (const TFileError& error) {
    reportError(error.what());
    return false;
  }
  return true;
}

} // namespace tessik
