#include "io/file_input.h"

#include "engine/progress_sink.h"
#include "io/path_routines.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/path.h"

#include <cassert>
#include <cerrno>
#include <new>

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

// Deeper than this a folder tree is damage or a loop (a bind mount of a folder inside itself).
constexpr int kMaxFolderDepth = 128;

// A NUL ends every name the system is given: "a.txt\0x" would name "a.txt", and ".\0x" names
// its own folder again and again.
bool holdsNul(std::string_view name) {
  return name.find('\0') != std::string_view::npos;
}

// Shown with the NUL visible, so the user can find the line that holds it.
std::string shownName(std::string_view name) {
  std::string shown;
  for (char c : name) {
    if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return shown;
}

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
    if (holdsNul(entry))
      reportError("Skipped " + shownName(entry) + ": a file name cannot hold a NUL byte");
    else if (hasWildcards(entry))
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
    } catch (const std::bad_alloc&) {
      // One file too large for a conversion that holds it whole; the others may still fit.
      thread->addError(files[i] + ": not enough memory");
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
  foldersSeen.clear();
  collectFiles(entry, 0);
}

void TFileInput::collectFiles(const std::string& entry, int depth) {
  const std::string full = absolutePath(entry);
  const std::string folder = withTrailingBackslash(extractFilePath(full));
  const std::string pattern(extractFileName(full));
  if (depth > kMaxFolderDepth) {
    reportError("Not searched: " + folder + " lies more than " + std::to_string(kMaxFolderDepth) +
                " folders deep");
    return;
  }
  // A folder reached twice (through a bind mount inside itself) is searched once.
  const std::string identity = fileIdentity(folder);
  if (!identity.empty() && !foldersSeen.insert(identity).second)
    return;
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
        collectFiles(folder + found.name + kPathSeparator + pattern, depth + 1);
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
  // Runs of this and other processes take turns on a file: the other's result would be thrown
  // away, or its half-written file read.
  TFileLock lock;
  const auto waiting = [&] {
    thread->statusText = std::string(kWaitingForFile) + path;
    thread->showStatus();
  };
  if (lock.lock(path, waiting, [this] { return cancelled(); }) == TFileLock::Outcome::Stopped)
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
  bool ended = false;
  try {
    ended = endOfFile(cancelled());
  } catch (const std::bad_alloc&) {
    // The file is not converted, so it is not counted; the run goes on with the next.
    if (written) {
      --thread->filesProcessed;
      thread->showProcessed();
    }
    throw;
  }
  if (!ended && written) {
    --thread->filesProcessed;
    thread->showProcessed();
  }
  thread->filePercent = 100;
  thread->showFileProgress();
}

} // namespace tessik
