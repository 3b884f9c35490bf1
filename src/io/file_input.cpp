#include "io/file_input.h"

#include "engine/positional_input.h"
#include "engine/progress_sink.h"
#include "engine/text_format.h"
#include "io/file_claim.h"
#include "io/file_scheduler.h"
#include "io/opened_input.h"
#include "io/path_routines.h"
#include "platform/file_lock.h"
#include "platform/file_stamp.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/temporary_file.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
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

// What a run leaves beside its inputs: collecting it would convert a result again.
bool isRunProduct(std::string_view name) {
  return name.ends_with(".tSk") || matchesGlob(name, "TSK*.TMP");
}

bool isVersionControlFolder(std::string_view name) {
  return name == ".git" || name == ".hg" || name == ".svn";
}

// Valid UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing above
// U+10FFFF. A sequence cut by the end of the text counts as valid.
bool isUtf8(const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      low = c == 0xE0 ? 0xA0 : 0x80;
      high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      low = c == 0xF0 ? 0x90 : 0x80;
      high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      if (p + i == end)
        return true;
      const unsigned char next = p[i];
      if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
        return false;
    }
    p += length;
  }
  return true;
}

} // namespace

TFileInput::TFileInput(std::unique_ptr<TFilter> next, std::vector<std::string> fileSpecs,
                       const TFileInputOptions& options)
    : TGenericInput(std::move(next)), fileSpecs(std::move(fileSpecs)),
      promptEachFile(options.promptEachFile), recursion(options.recursion),
      skipBinary(options.skipBinary) {}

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
  keepOwnShard();
  if (files.empty() && !cancelled()) {
    std::string text = fileSpecs.empty() ? "No files were given" : "No files matched";
    for (const std::string& entry : fileSpecs) {
      text += ' ';
      text += shownName(entry);
    }
    reportError(text);
  }
  std::vector<std::string>().swap(fileSpecs);
  thread->statusText = "Processing files...";
  thread->showStatus();

  // A chain without filters behind its input still gets the calls of each input.
  if (!nextFilter)
    nextFilter = std::make_unique<TFilter>();
  // The output refuses a result that would land on another result of the run or on a file
  // still to be read. Several chains only while no result can land on another input or another
  // result: then the order in which the files finish cannot change what is refused or what is
  // read, and the output has nothing to watch for.
  if (!parallelChains.empty() && !nextFilter->resultsApart(files))
    parallelChains.clear();
  nextFilter->expectInputs(parallelChains.empty() ? files : std::vector<std::string>());
  // No more chains than files: with one file, its chain reports straight to the run.
  parallelChains.resize(std::min(parallelChains.size(), files.empty() ? 0 : files.size() - 1));
  std::vector<TFilter*> chains{nextFilter.get()};
  for (const std::unique_ptr<TFilter>& chain : parallelChains)
    chains.push_back(chain.get());
  beginRun();
  // The other chains are built from the same list: what they would report as the run begins,
  // the first chain has reported already.
  TSilentProgressSink beginning;
  for (const std::unique_ptr<TFilter>& chain : parallelChains) {
    chain->attachProgress(&beginning);
    chain->beginRun();
  }
  const TRunningInput running;
  {
    TFileScheduler scheduler(*thread, chains);
    scheduler_ = &scheduler;
    try {
      scheduler.run(
          files, [this](const std::string& path) { return shouldConvert(path); },
          [this](TFilter& chain, TInputRecord& record, std::string& buffer) {
            return convertFile(chain, record, buffer);
          });
    } catch (...) {
      scheduler_ = nullptr;
      throw;
    }
    scheduler_ = nullptr;
  }
  // The chains reported to each input's record; what comes now is the run's.
  for (TFilter* chain : chains)
    chain->attachProgress(thread);
  endRun();
  for (const std::unique_ptr<TFilter>& chain : parallelChains)
    chain->endRun();
  std::vector<std::string>().swap(files);
  filesSeen.clear();
  foldersEntered.clear();
}

namespace {

// The key under which a name is read once: the same name however written and through whatever
// links (a second pass would convert the converted text again). Hard-linked names stay apart:
// each is replaced by a file of its own. A name that names nothing is kept apart by a NUL in
// front, which no path holds.
std::string nameKey(const std::string& path) {
  std::string key = resolvedPath(path);
  return key.empty() ? '\0' + path : key;
}

} // namespace

void TFileInput::addFile(const std::string& path) {
  addFile(path, nameKey(path));
}

void TFileInput::addFile(const std::string& path, std::string key) {
  if (!filesSeen.insert(std::move(key)).second)
    return;
  files.push_back(path);
  if (collectOptions.shardParts > 1)
    shardNames_.push_back(!shardBase_.empty() && path.starts_with(shardBase_)
                              ? path.substr(shardBase_.size())
                              : std::string(extractFileName(path)));
}

void TFileInput::skipLink(const std::string& path, std::string_view why) {
  // Named in the list by another entry: it is read there, not skipped.
  if (filesSeen.contains(nameKey(path)))
    return;
  ++thread->filesSkipped;
  thread->showSkipped();
  thread->addNotice("Skipped symbolic link " + path + std::string(why));
}

bool TFileInput::excluded(std::string_view name, const std::string& below, bool isFolder) const {
  return std::ranges::any_of(collectOptions.excludePatterns, [&](std::string_view pattern) {
    if (pattern.ends_with('/')) {
      if (!isFolder)
        return false;
      pattern.remove_suffix(1);
    }
    if (pattern.find('/') == std::string_view::npos)
      return matchesGlob(name, pattern);
    // Holding a '/', the pattern names a path below the folder given, as in .gitignore.
    if (pattern.starts_with('/'))
      pattern.remove_prefix(1);
    return matchesPathPattern(below + std::string(name), pattern);
  });
}

bool TFileInput::isBackup(std::string_view name, const std::vector<TFolderEntry>& entries) const {
  const std::string& suffix = collectOptions.backupSuffix;
  if (suffix.empty())
    return false;
  // A numbered backup, as one made when the backup's own name was taken: NAME + suffix + ".~N~".
  if (name.size() > 3 && name.ends_with('~')) {
    const std::size_t mark = name.rfind(".~", name.size() - 2);
    if (mark != std::string_view::npos && mark + 2 < name.size() - 1 &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(mark) + 2, name.end() - 1,
                    [](char c) { return c >= '0' && c <= '9'; }))
      name = name.substr(0, mark);
  }
  if (name.size() <= suffix.size() || !name.ends_with(suffix))
    return false;
  const std::string_view original = name.substr(0, name.size() - suffix.size());
  const auto found = std::ranges::lower_bound(entries, original, {}, &TFolderEntry::name);
  return found != entries.end() && found->name == original && found->isFile;
}

void TFileInput::collectFiles(const std::string& entry) {
  foldersSeen.clear();
  // As the paths collected are shown: without "." folders.
  shardBase_ = withTrailingSlash(extractFilePath(withoutDotFolders(absolutePath(entry))));
  collectFiles(entry, 0, {});
  shardBase_.clear();
}

std::uint32_t shardOf(std::string_view relativeName, std::uint32_t parts) {
  // FNV-1a: the same on every machine and in every version.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : relativeName) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return parts > 1 ? static_cast<std::uint32_t>(hash % parts) : 0;
}

void TFileInput::keepOwnShard() {
  const std::uint32_t parts = collectOptions.shardParts;
  if (parts <= 1)
    return;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (shardOf(shardNames_[i], parts) + 1 == collectOptions.shardPart)
      kept.push_back(std::move(files[i]));
  files = std::move(kept);
  std::vector<std::string>().swap(shardNames_);
}

void TFileInput::collectFiles(const std::string& entry, int depth, const std::string& below) {
  // Shown as the user would write it: "w1/./sub" is "w1/sub".
  const std::string full = withoutDotFolders(absolutePath(entry));
  const std::string folder = withTrailingSlash(extractFilePath(full));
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
  if (collectOptions.followLinks)
    foldersEntered.insert(nameKey(folder));

  std::vector<TFolderEntry> entries;
  int error = 0;
  if (!listFolder(folder, entries, error)) {
    if (error == ENOENT || error == ENOTDIR)
      reportError("Path was not found: " + folder);
    else
      reportError("Cannot read folder " + folder + ": " + systemReason(error));
    return;
  }
  std::string folderKey;
  if (recursion) {
    for (const TFolderEntry& found : entries) {
      if (cancelled())
        return;
      if (!found.isFolder || isVersionControlFolder(found.name) ||
          excluded(found.name, below, true))
        continue;
      const std::string subfolder = folder + found.name;
      if (found.isLink && !collectOptions.followLinks) {
        skipLink(subfolder);
        continue;
      }
      // Followed links may lead back up the tree: each folder is searched once.
      if (collectOptions.followLinks && !foldersEntered.insert(nameKey(subfolder)).second)
        continue;
      collectFiles(subfolder + kPathSeparator + pattern, depth + 1, below + found.name + '/');
    }
  }
  for (const TFolderEntry& found : entries) {
    if (cancelled())
      return;
    if (collectOptions.removeStaleTemporaryFiles && found.isFile && !found.isLink &&
        isTemporaryFileName(found.name) && removeStaleTemporaryFile(folder + found.name))
      thread->addNotice("Removed " + folder + found.name +
                        ", a temporary file left by a run that was stopped");
    if (!matchesWildcard(found.name, pattern) || isRunProduct(found.name) ||
        excluded(found.name, below, found.isFolder) || isBackup(found.name, entries))
      continue;
    if (found.isLink && !collectOptions.followLinks) {
      // A linked folder is named where the folders are searched, if they are.
      if (!found.isFolder)
        skipLink(folder + found.name);
      continue;
    }
    if (found.isLink && !found.isFile && !found.isFolder) {
      skipLink(folder + found.name, pathExists(folder + found.name)
                                        ? ": it does not lead to a file"
                                        : ": what it leads to does not exist");
      continue;
    }
    if (!found.isFile)
      continue;
    // A file that is no link resolves to its folder's resolution and its name: the folder is
    // resolved once, not each file's path.
    if (folderKey.empty()) {
      folderKey = resolvedPath(folder);
      if (!folderKey.empty() && folderKey.back() != '/')
        folderKey += '/';
    }
    addFile(folder + found.name, found.isLink || folderKey.empty() ? nameKey(folder + found.name)
                                                                   : folderKey + found.name);
  }
}

bool TFileInput::ask(const std::string& path, const char* question) {
  // The user answers after seeing every file before this one.
  if (scheduler_)
    scheduler_->catchUp();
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

namespace {

bool startsWithWideBom(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
         bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

} // namespace

bool TFileInput::isBinaryInput(const std::string& path) const {
  TInputFile file;
  file.open(path);
  char scan[kBinaryScan];
  const std::size_t scanned = file.read(scan, sizeof scan);
  return looksBinary(std::string_view(scan, scanned), declaredText_);
}

bool looksBinary(std::string_view start, TDeclaredText declared) {
  switch (declared) {
  case TDeclaredText::ByteSet:
    return std::memchr(start.data(), '\0', std::min(start.size(), TFileInput::kBinaryScan)) !=
           nullptr;
  case TDeclaredText::WideSet:
    return false;
  case TDeclaredText::FromBom:
    return !startsWithWideBom(start) && TFileInput::isBinaryStart(start);
  default:
    return TFileInput::isBinaryStart(start);
  }
}

bool TFileInput::passesBinaryTest(const std::string& path) {
  switch (skipBinary) {
  case kSkipBinary:
    // Without questions nothing depends on the order of the checks: the test is made on the
    // first chunk as the file is converted, which opens it once.
    if (!thread->promptsAllowed)
      return true;
    if (!isBinaryInput(path))
      return true;
    (scheduler_ ? scheduler_->checkSink() : *thread).addNotice("Skipped binary file " + path);
    return false;
  case kAskBeforeBinary:
    if (!thread->promptsAllowed || !isBinaryInput(path))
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
  char scan[kBinaryScan];
  const std::size_t scanned = file.read(scan, sizeof scan);
  return isBinaryStart(std::string_view(scan, scanned));
}

bool TFileInput::isBinaryStart(std::string_view start) {
  const char* scan = start.data();
  const std::size_t scanned = std::min(start.size(), kBinaryScan);
  if (std::memchr(scan, '\0', scanned) != nullptr)
    return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(scan);
  // Text in any script written in UTF-8 (Cyrillic, Greek) is mostly above 128.
  if (isUtf8(bytes, bytes + scanned))
    return false;
  const char* sample = scan;
  const std::size_t n = std::min(scanned, kBinarySample);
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

bool TFileInput::shouldConvert(const std::string& path) {
  // Reached in file order; with several chains no result can land on an input (resultsApart).
  if (parallelChains.empty())
    nextFilter->inputReached(path);
  return askProcessFile(path) && passesBinaryTest(path) && askReadOnly(path);
}

TConversion TFileInput::convertFile(TFilter& chain, TInputRecord& record, std::string& buffer) {
  const std::string& path = record.path;
  TConversion done;
  if (cancelled()) {
    done.dropped = true;
    return done;
  }
  try {
    // The file is examined through its open descriptor on its whole way to its result.
    TInputFile input;
    input.open(path);
    // Two names of one file in this run (hard links) never wait for each other; runs of this
    // and other processes take turns on a file (the lock): the other's result would be thrown
    // away, or its half-written file read.
    auto claim = std::make_unique<TFileClaim>(input.info().identity(), this, thread->cancelled);
    if (cancelled()) {
      done.dropped = true;
      return done;
    }
    auto lock = std::make_unique<TFileLock>();
    std::optional<TFileStamp> stamp;
    for (;;) {
      if (claim->firstHolder()) {
        const auto waiting = [&] {
          record.statusText = std::string(kWaitingForFile) + path;
          record.showStatus();
        };
        const auto stop = [&] {
          // Results this run holds may be what the other run waits for.
          scheduler_->whileWaiting(record);
          return cancelled();
        };
        // On the open file itself: the lock needs no second open of the name.
        const TFileLock::Outcome outcome = lock->lock(input.descriptor(), waiting, stop);
        record.stoppedWaiting();
        if (outcome == TFileLock::Outcome::Stopped) {
          done.dropped = true;
          return done;
        }
      }
      // The holder before us may have renamed its result over the name, even when we found the
      // lock free (it let go between our open and our lock): that file is the one to convert
      // now, under a lock of its own.
      stamp = input.stampWhileNamed();
      // Written in the present tick of the file system's clock, the file could be written again
      // without a new stamp: it is read once the clock has moved on.
      if (stamp && !stamp->tellsLaterWritesApart()) {
        TFileStamp::awaitClockTick();
        stamp = input.stampWhileNamed();
      }
      if (stamp)
        break;
      lock->unlock();
      input.open(path);
    }
    // Results wait to be placed in groups only while no other run of this process could be
    // waiting for the same file: the claim and the lock are then held until the result is in
    // place.
    const bool grouped = claim->onlyRun();
    TOpenedInput opened;
    opened.info = input.info();
    opened.realPath = input.isLink() ? resolvedPath(path) : std::string();
    opened.placements = grouped ? &record : nullptr;
    opened.stamp = stamp;
    opened.index = record.index;
    opened.descriptor = input.descriptor();
    if (grouped)
      record.holdUntilPlaced(std::move(claim), std::move(lock));

    // The start of the file is read before the chain hears of it: the first 64 KB to detect
    // the text format ("Detect per file"), or the first chunk for the binary test of an
    // unattended run.
    const bool detect = textMode() == TTextMode::Detect;
    const bool binaryHere = skipBinary == 1 && !thread->promptsAllowed;
    // The chain's buffer, kept from file to file: the start first, then room for a chunk. The
    // start stays as it was read until the input ends, for the filters that look at it again.
    constexpr std::size_t kHeadRoom = std::max(kDetectionLength, kChunkSize);
    if (buffer.size() < kHeadRoom + kChunkSize)
      buffer.resize(kHeadRoom + kChunkSize);
    char* const chunk = buffer.data() + kHeadRoom;
    std::string_view head;
    bool atEnd = false;
    if (detect || binaryHere) {
      const std::size_t wanted = detect ? kDetectionLength : kChunkSize;
      std::size_t filled = 0;
      while (filled < wanted) {
        const std::size_t got = input.read(buffer.data() + filled, wanted - filled);
        if (got == 0)
          break;
        filled += got;
      }
      head = std::string_view(buffer.data(), filled);
      atEnd = filled < wanted;
      if (binaryHere && looksBinary(head, declaredText_)) {
        done.skipped = true;
        record.addNotice("Skipped binary file " + path);
        return done;
      }
    }
    done.opened = true;
    record.filePercent = 0;
    record.showFileProgress();
    const std::uint64_t size = input.size();

    opened.start = head;
    opened.startIsWhole = atEnd;
    chain.attachProgress(&record);
    chain.setInputName(path);
    chain.setInputFile(opened);
    if (detect)
      chain.setTextFormat(detectTextFormat(head, atEnd));
    chain.beginFile();
    chain.openOutput(path);

    // A first conversion that reads the file itself (from its end, or in pieces on several
    // threads) is handed it whole; the file then stays open until the chain has ended it.
    if (const TDescriptorInput whole(input.descriptor(), 0, size, path);
        chain.takeWholeInput(whole)) {
      const bool interrupted = cancelled();
      done.processed = chain.endOfFile(interrupted) && !interrupted;
      done.unchanged = done.processed && chain.leftUnchanged();
      input.close();
      return done;
    }
    std::uint64_t count = 0;
    bool written = true;
    std::size_t headAt = 0;
    for (;;) {
      std::string_view piece;
      if (headAt < head.size()) {
        piece = head.substr(headAt, kChunkSize);
        headAt += piece.size();
      } else if (!atEnd) {
        piece = std::string_view(chunk, input.read(chunk, kChunkSize));
      }
      if (!chain.write(piece)) {
        written = false;
        break;
      }
      if (cancelled())
        break;
      count += piece.size();
      record.filePercent = percentOf(count, size);
      record.showFileProgress();
      if (piece.size() < kChunkSize && headAt >= head.size())
        break;
    }
    input.close();
    // A file whose output could not be written completely is not counted: its original stays;
    // neither is one cut short by a cancel, whose result is not placed.
    const bool interrupted = cancelled();
    done.processed = chain.endOfFile(interrupted) && written && !interrupted;
    done.unchanged = done.processed && chain.leftUnchanged();
  } catch (const TFileError& error) {
    done = TConversion{};
    record.addError(error.what());
  } catch (const std::bad_alloc&) {
    // One file too large for a conversion that holds it whole; the others may still fit.
    done = TConversion{};
    record.addError(path + ": not enough memory");
  }
  return done;
}

} // namespace tessik
