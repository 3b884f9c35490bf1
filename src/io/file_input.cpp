#include "io/file_input.h"

#include "engine/progress_sink.h"
#include "io/path_routines.h"
#include "platform/file_system.h"
#include "platform/path.h"

#include <cassert>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace tessik {

namespace {

// count × 100 / size, rounded to the nearest whole number, a half to the even neighbour.
std::int32_t percentOf(std::uint64_t count, std::uint64_t size) {
  if (size == 0)
    return 100;
  // Split so that count × 100 cannot overflow (sizes below 2^57 bytes).
  const std::uint64_t scaledRest = count % size * 100;
  std::uint64_t quotient = count / size * 100 + scaledRest / size;
  const std::uint64_t twiceRemainder = scaledRest % size * 2;
  if (twiceRemainder > size || (twiceRemainder == size && quotient % 2 == 1))
    ++quotient;
  return static_cast<std::int32_t>(quotient);
}

// Runs of one process may run at the same time over the same file. Each would read the
// original and the last to finish would throw away the other's result, so a file is converted
// by one run at a time: the others wait for it.
std::mutex claimsMutex;
std::condition_variable claimsChanged;
std::set<std::string> claimedFiles;

class TFileClaim {
public:
  TFileClaim(std::string identity, const std::atomic<bool>& cancelled)
      : identity(std::move(identity)) {
    if (this->identity.empty())
      return;
    std::unique_lock lock(claimsMutex);
    while (claimedFiles.contains(this->identity)) {
      if (cancelled.load()) {
        this->identity.clear();
        return;
      }
      claimsChanged.wait_for(lock, std::chrono::milliseconds(50));
    }
    claimedFiles.insert(this->identity);
  }
  ~TFileClaim() {
    if (identity.empty())
      return;
    {
      const std::lock_guard lock(claimsMutex);
      claimedFiles.erase(identity);
    }
    claimsChanged.notify_all();
  }
  TFileClaim(const TFileClaim&) = delete;
  TFileClaim& operator=(const TFileClaim&) = delete;

private:
  std::string identity;
};

} // namespace

TFileInput::TFileInput(std::unique_ptr<TFilter> next, std::vector<std::string> fileSpecs,
                       bool promptEachFile, bool recursion, std::int32_t skipBinary)
    : TGenericInput(std::move(next)), fileSpecs(std::move(fileSpecs)),
      promptEachFile(promptEachFile), recursion(recursion), skipBinary(skipBinary) {}

bool TFileInput::cancelled() const {
  return thread->cancelled.load();
}

void TFileInput::run() {
  assert(thread && "the run's sink is attached before run");
  thread->statusText = "Building file list";
  thread->showStatus();
  for (const std::string& entry : fileSpecs) {
    if (hasWildcards(entry))
      collectFiles(entry);
    else
      addFile(entry);
  }
  std::vector<std::string>().swap(fileSpecs);
  thread->statusText = "Processing files...";
  thread->showStatus();

  beginRun();
  for (std::size_t i = 0; i < files.size() && !cancelled(); ++i) {
    thread->currentFile = files[i];
    thread->taskPercent = static_cast<std::int32_t>(i * 100 / files.size());
    thread->showFile();
    try {
      readOneFile(files[i]);
    } catch (const TFileError& error) {
      thread->addError(error.what());
    }
  }
  endRun();
  std::vector<std::string>().swap(files);
  filesSeen.clear();
}

void TFileInput::addFile(const std::string& path) {
  // The same file named twice (or through a link) is converted once: a second pass would
  // convert the converted text again. A name that names nothing is kept apart by a NUL in front,
  // which no path holds.
  std::string key = fileIdentity(path);
  if (key.empty())
    key = '\0' + path;
  if (filesSeen.insert(std::move(key)).second)
    files.push_back(path);
}

void TFileInput::collectFiles(const std::string& entry) {
  const std::string full = absolutePath(entry);
  const std::string folder = withTrailingBackslash(extractFilePath(full));
  const std::string pattern(extractFileName(full));
  thread->statusText = "Searching folder " + folder;
  thread->showStatus();

  std::vector<TFolderEntry> entries;
  int error = 0;
  if (!listFolder(folder, entries, error)) {
    if (error == ENOENT || error == ENOTDIR)
      reportError("Path was not found: " + folder);
    else
      reportError("Cannot read folder " + folder + ": " + systemReason(error));
    return;
  }
  if (recursion) {
    // Linked folders are not followed: a link back up the tree would never end.
    for (const TFolderEntry& found : entries) {
      if (cancelled())
        return;
      if (found.isFolder && !found.isLink)
        collectFiles(folder + found.name + kPathSeparator + pattern);
    }
  }
  for (const TFolderEntry& found : entries) {
    if (cancelled())
      return;
    if (found.isFile && matchesWildcard(found.name, pattern))
      addFile(folder + found.name);
  }
}

bool TFileInput::ask(const std::string& path, const char* question) {
  thread->question = path + "\r\n\r\n" + question;
  thread->askQuestion();
  switch (thread->answer) {
  case kAnswerYes:
    return true;
  case kAnswerCancel:
    thread->cancel();
    return false;
  default:
    return false;
  }
}

bool TFileInput::askProcessFile(const std::string& path) {
  if (!thread->promptsAllowed || !promptEachFile)
    return true;
  return ask(path, "Process this file?");
}

bool TFileInput::passesBinaryTest(const std::string& path) {
  switch (skipBinary) {
  case 1:
    return !isBinaryFile(path);
  case 2:
    if (!thread->promptsAllowed || !isBinaryFile(path))
      return true;
    return ask(path, "appears to be a binary file. Process it?");
  default:
    return true;
  }
}

bool TFileInput::askReadOnly(const std::string& path) {
  if (!thread->promptsAllowed || !isReadOnly(path))
    return true;
  return ask(path, "is Read Only. Process this file?");
}

bool TFileInput::isBinaryFile(const std::string& path) {
  TInputFile file;
  file.open(path);
  char sample[kBinarySample];
  const std::size_t n = file.read(sample, sizeof sample);
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(sample[i]);
    if (c >= 1 && c <= 128)
      ++count;
  }
  return n > 1 && 5 * count < 4 * (n - 1);
}

bool TFileInput::isReadOnly(const std::string& path) {
  return isNotWritable(path);
}

void TFileInput::readOneFile(const std::string& path) {
  if (!askProcessFile(path) || !passesBinaryTest(path) || !askReadOnly(path)) {
    ++thread->filesSkipped;
    thread->showSkipped();
    return;
  }
  const TFileClaim claim(fileIdentity(path), thread->cancelled);
  if (cancelled())
    return;
  TInputFile input;
  input.open(path);
  thread->filePercent = 0;
  thread->showFileProgress();
  const std::uint64_t size = input.size();

  setInputName(path);
  beginFile();
  openOutput(path);

  chunk_.resize(kChunkSize);
  std::uint64_t count = 0;
  bool written = true;
  for (;;) {
    const std::size_t got = input.read(chunk_.data(), kChunkSize);
    if (!write(std::string_view(chunk_.data(), got))) {
      written = false;
      break;
    }
    if (cancelled())
      break;
    count += got;
    thread->filePercent = percentOf(count, size);
    thread->showFileProgress();
    if (got < kChunkSize)
      break;
  }
  // A file whose output could not be written completely is not counted: its original stays.
  if (written) {
    ++thread->filesProcessed;
    thread->showProcessed();
  }
  input.close();
  if (!endOfFile(cancelled()) && written) {
    --thread->filesProcessed;
    thread->showProcessed();
  }
  thread->filePercent = 100;
  thread->showFileProgress();
}

} // namespace tessik
