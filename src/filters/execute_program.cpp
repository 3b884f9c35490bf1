#include "filters/execute_program.h"

#include "engine/chunk_size.h"
#include "engine/progress_sink.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/write_all.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Keeps an earlier result file out of the way while the program runs, so that it can never pass
// for this input's result, and puts it back when the program leaves none: a file the program did
// not replace is not lost.
class TResultSetAside {
public:
  explicit TResultSetAside(const std::string& path) : path_(path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
      return;
    // Not a result's temporary name: a later run removes those once nobody holds them, and
    // this one holds the user's earlier result.
    aside_ = folderOf(path) + "TSK-XXXXXX.TMP";
    const int fd = mkostemps(aside_.data(), 4, O_CLOEXEC);
    if (fd >= 0)
      ::close(fd);
    if (fd < 0 || std::rename(path.c_str(), aside_.c_str()) != 0) {
      if (fd >= 0)
        ::unlink(aside_.c_str());
      aside_.clear();
      ::unlink(path.c_str());
    }
  }
  ~TResultSetAside() {
    if (aside_.empty())
      return;
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0)
      ::unlink(aside_.c_str());
    else if (errno == ENOENT)
      std::rename(aside_.c_str(), path_.c_str());
  }
  TResultSetAside(const TResultSetAside&) = delete;
  TResultSetAside& operator=(const TResultSetAside&) = delete;

private:
  std::string path_;
  std::string aside_;
};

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

void TExecuteProgram::setInputName(std::string_view path) {
  inputPath_ = path;
  TFilter::setInputName(path);
}

void TExecuteProgram::beginFile() {
  closeFeed();
  feedFailed_ = false;
  // Emptying the feed file when it is the input itself would lose the input before it is read.
  if (!sameFile(feedFile, inputPath_))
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
  int error = 0;
  if (writeAll(feedStream, chunk, error))
    return true;
  feedFailed_ = true;
  reportError("Cannot write file " + feedFile + ": " + systemReason(error));
  return false;
}

bool TExecuteProgram::endOfFile(bool interrupted) {
  closeFeed();
  if (feedFailed_) {
    // Without the whole input the program's result would not be this file's conversion.
    TFilter::endOfFile(true);
    return false;
  }
  // A result left over from the previous input must never pass for this one's.
  std::optional<TResultSetAside> earlierResult;
  if (!sameFile(resultFile, feedFile))
    earlierResult.emplace(resultFile);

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
