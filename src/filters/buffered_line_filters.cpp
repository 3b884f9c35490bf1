#include "filters/buffered_line_filters.h"

#include "engine/chunk_size.h"
#include "engine/leading_mark.h"
#include "engine/lines_last_first.h"
#include "engine/progress_sink.h"
#include "platform/file_system.h"
#include "platform/random.h"
#include "platform/write_all.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace tessik {

namespace {

// Sort keys and the list's own index take about three times the bytes of the lines.
constexpr std::uint64_t kCollatedCost = 3;

} // namespace

TSortLines::TSortLines(std::unique_ptr<TFilter> next, bool reverse, bool removeDuplicates,
                       TTextMode mode, TSortSpace space)
    : TLinesWithBuffer(std::move(next), true, removeDuplicates), reverse_(reverse),
      removeDuplicates_(removeDuplicates), byteOrder_(userCollationIsByteOrder()),
      budget_(std::min<std::uint64_t>(
          space.memoryBytes > 0 ? space.memoryBytes : sortMemoryBudget(0), TLineIndex::kMostBytes)),
      runs_(space.folder.empty() ? temporaryFolder() : space.folder) {
  text_ = TTextSetting(mode);
  list.setUtf8(text_.utf8());
  collation_.setUtf8(text_.utf8());
}

void TSortLines::setTextFormat(const TTextFormat& format) {
  TLinesWithBuffer::setTextFormat(format);
  list.setUtf8(text_.utf8());
  collation_.setUtf8(text_.utf8());
}

void TSortLines::beginFile() {
  bytes_.release();
  runs_.clear();
  heldBytes_ = 0;
  failed_ = false;
  TLinesWithBuffer::beginFile();
}

bool TSortLines::spill() {
  bool written = false;
  if (byteOrder_) {
    bytes_.sort(removeDuplicates_);
    const std::size_t count = bytes_.count();
    written = runs_.write(
        count, [this, count](std::size_t i) { return bytes_.line(reverse_ ? count - 1 - i : i); });
    bytes_.clearLines();
  } else {
    // The unfinished line stays out of the run: it goes on in the next chunk.
    const std::size_t count = list.Count();
    written = runs_.write(
        count, [this, count](std::size_t i) { return list.Get(reverse_ ? count - 1 - i : i); });
    list.keepOnlyUnfinishedLine();
    heldBytes_ = 0;
  }
  if (!written) {
    failed_ = true;
    reportError(runs_.error());
    runs_.clear();
    bytes_.release();
    list.releaseMemory();
  }
  return written;
}

bool TSortLines::write(std::string_view chunk) {
  if (failed_)
    return false;
  chunk = textAfterMark(chunk);
  if (byteOrder_) {
    bytes_.addLines(chunk);
    if (bytes_.memoryUse() > budget_ && !spill())
      return false;
    return writeNext({});
  }
  const bool written = holdLines(chunk);
  heldBytes_ += chunk.size();
  if (heldBytes_ * kCollatedCost > budget_ && !spill())
    return false;
  return written;
}

bool TSortLines::dropResult() {
  bytes_.release();
  list.releaseMemory();
  runs_.clear();
  // The output end leaves the original as it was.
  TProcessLines::endOfFile(true);
  return false;
}

bool TSortLines::endOfFile(bool interrupted) {
  if (failed_)
    return dropResult();
  if (const std::string_view rest = restOfStart(); !rest.empty()) {
    if (byteOrder_)
      bytes_.addLines(rest);
    else
      list.addLines(rest);
  }
  return byteOrder_ ? endByteOrder(interrupted) : endCollated(interrupted);
}

bool TSortLines::endByteOrder(bool interrupted) {
  lastTerminator = bytes_.lastLineEnd();
  bytes_.addLastLine(lastTerminator);
  if (interrupted) {
    bytes_.release();
    runs_.clear();
    return TProcessLines::endOfFile(true);
  }
  bytes_.sort(removeDuplicates_);
  const std::size_t count = bytes_.count();
  auto lineAt = [this, count](std::size_t i) { return bytes_.line(reverse_ ? count - 1 - i : i); };
  bool written = true;
  if (runs_.empty()) {
    // The lines lie in the order they came: fetching a few ahead hides most of the waiting.
    constexpr std::size_t kAhead = 16;
    piece_.clear();
    for (std::size_t i = 0; i < count && written; ++i) {
      bytes_.prefetch(reverse_ ? count - 1 - (i + kAhead) : i + kAhead);
      piece_ += lineAt(i);
      if (piece_.size() >= kPieceSize) {
        written = writeNext(piece_);
        piece_.clear();
      }
    }
    if (written && !piece_.empty())
      written = writeNext(piece_);
  } else {
    TSortedRuns::MergeRule rule;
    rule.compare = [this](std::string_view a, std::string_view b) {
      return reverse_ ? compareLineBytes(b, a) : compareLineBytes(a, b);
    };
    rule.dropDuplicates = removeDuplicates_;
    written = runs_.merge(
        rule, count, lineAt, [this](std::string_view piece) { return writeNext(piece); },
        [this] { return cancelled(); });
    if (!written && !runs_.error().empty()) {
      reportError(runs_.error());
      return dropResult();
    }
  }
  bytes_.release();
  runs_.clear();
  // Forwarded even after a failed write: the output end must still close and clean up its file.
  const bool ended = TProcessLines::endOfFile(interrupted || cancelled());
  return written && ended;
}

bool TSortLines::endCollated(bool interrupted) {
  if (runs_.empty())
    return endInput(interrupted, reverse_);
  lastTerminator = list.lastLineEnd();
  list.addLastLine(lastTerminator);
  if (interrupted)
    return dropResult();
  const std::size_t count = list.Count();
  TSortedRuns::MergeRule rule;
  rule.compare = [this](std::string_view a, std::string_view b) {
    return reverse_ ? collation_.compare(b, a) : collation_.compare(a, b);
  };
  rule.dropDuplicates = removeDuplicates_;
  // Among equal lines the later comes first, so in reverse the earlier.
  rule.latestFirst = !reverse_;
  const bool written = runs_.merge(
      rule, count, [this, count](std::size_t i) { return list.Get(reverse_ ? count - 1 - i : i); },
      [this](std::string_view piece) { return writeNext(piece); }, [this] { return cancelled(); });
  if (!written && !runs_.error().empty()) {
    reportError(runs_.error());
    return dropResult();
  }
  list.releaseMemory();
  runs_.clear();
  const bool ended = TProcessLines::endOfFile(interrupted || cancelled());
  return written && ended;
}

TRandomizeLines::TRandomizeLines(std::unique_ptr<TFilter> next)
    : TLinesWithBuffer(std::move(next), false, false) {
  TProgramRandom::seedFromClock();
}

void TRandomizeLines::beginFile() {
  // shuffled_ counts the lines of `list` that already have their place. Left over from the last
  // input, it would keep the loop from moving the first lines of the next.
  shuffled_ = 0;
  TLinesWithBuffer::beginFile();
}

void TRandomizeLines::shuffleNewLines() {
  // Each new line goes to a place drawn from 0 to the count before it, and the line there moves
  // to the end: a uniform shuffle in O(1) per line.
  const std::size_t count = list.Count();
  for (; shuffled_ < count; ++shuffled_) {
    // With 2 lines placed, below(3) gives 0, 1 or 2; 2 leaves the new line where it is.
    const std::size_t place = TProgramRandom::below(static_cast<std::uint32_t>(shuffled_ + 1));
    if (place != shuffled_)
      list.Exchange(place, shuffled_);
  }
}

bool TRandomizeLines::write(std::string_view chunk) {
  const bool written = holdLines(chunk);
  shuffleNewLines();
  return written;
}

bool TRandomizeLines::endOfFile(bool interrupted) {
  holdRestOfStart();
  lastTerminator = list.lastLineEnd();
  list.addLastLine(lastTerminator);
  shuffleNewLines();
  return endInput(interrupted, false);
}

TReverseLines::TReverseLines(std::unique_ptr<TFilter> next, TSortSpace space)
    : TLinesWithBuffer(std::move(next), false, false),
      budget_(space.memoryBytes > 0 ? space.memoryBytes : sortMemoryBudget(0)),
      folder_(space.folder.empty() ? temporaryFolder() : space.folder) {}

TReverseLines::~TReverseLines() {
  closeSpill();
}

void TReverseLines::closeSpill() {
  if (spillFd_ >= 0)
    ::close(spillFd_);
  spillFd_ = -1;
  spilled_ = 0;
  spilledLineEnd_.clear();
}

void TReverseLines::beginFile() {
  whole_ = nullptr;
  heldBytes_ = 0;
  failed_ = false;
  closeSpill();
  TLinesWithBuffer::beginFile();
}

bool TReverseLines::takeWholeInput(const TPositionalInput& input) {
  whole_ = &input;
  return true;
}

bool TReverseLines::spill() {
  int error = 0;
  if (spillFd_ < 0)
    spillFd_ = unnamedTemporaryFile(folder_, error);
  bool written = spillFd_ >= 0;
  spillBuffer_.clear();
  const std::size_t count = list.Count();
  for (std::size_t i = 0; i < count && written; ++i) {
    spillBuffer_ += list.Get(i);
    if (spillBuffer_.size() >= (std::size_t{1} << 20) || i + 1 == count) {
      written = writeAll(spillFd_, spillBuffer_, error);
      spilled_ += spillBuffer_.size();
      spillBuffer_.clear();
    }
  }
  if (!written) {
    failed_ = true;
    reportError(
        (spillFd_ < 0 ? "Cannot make a temporary file in " : "Cannot write a temporary file in ") +
        folder_ + ": " + systemReason(error));
    closeSpill();
    list.releaseMemory();
    return false;
  }
  if (count > 0)
    spilledLineEnd_ = list.lastLineEnd();
  list.keepOnlyUnfinishedLine();
  heldBytes_ = 0;
  return true;
}

bool TReverseLines::write(std::string_view chunk) {
  if (failed_)
    return false;
  if (whole_)
    return true;
  const bool written = holdLines(chunk);
  heldBytes_ += chunk.size();
  // The list's index of lines costs about as much again as short lines.
  if (heldBytes_ * 2 > budget_ && !spill())
    return false;
  return written;
}

bool TReverseLines::dropResult() {
  list.releaseMemory();
  closeSpill();
  // The output end leaves the original as it was.
  TProcessLines::endOfFile(true);
  return false;
}

bool TReverseLines::endOfFile(bool interrupted) {
  if (failed_)
    return dropResult();
  if (whole_)
    return endWhole(interrupted);
  if (spillFd_ < 0)
    return endInput(interrupted, true);
  return endSpilled(interrupted);
}

bool TReverseLines::endWhole(bool interrupted) {
  const TPositionalInput& input = *whole_;
  whole_ = nullptr;
  bool written = true;
  if (!interrupted) {
    const auto out = [this](std::string_view piece) { return writeNext(piece); };
    const auto stop = [this] { return cancelled(); };
    std::uint64_t begin = 0;
    char start[kUtf8Mark.size()];
    if (input.readAt(0, start, sizeof start) == sizeof start &&
        std::string_view(start, sizeof start) == kUtf8Mark) {
      // The byte order mark is no text of the first line: it stays first.
      written = writeNext(std::string_view(start, sizeof start));
      begin = sizeof start;
    }
    written = written && writeLinesLastFirst(input, begin, input.size(), {out, stop});
  }
  // Forwarded even after a failed write: the output end must still close and clean up its file.
  const bool ended = TFilter::endOfFile(interrupted || cancelled());
  return written && ended;
}

bool TReverseLines::endSpilled(bool interrupted) {
  // The last line may follow lines that went to the temporary file.
  lastTerminator = list.Count() > 0 ? std::string(list.lastLineEnd()) : spilledLineEnd_;
  list.addLastLine(lastTerminator);
  bool written = interrupted || writeHeld(true);
  list.releaseMemory();
  if (written && !interrupted) {
    const TDescriptorInput earlier(spillFd_, 0, spilled_, folder_);
    try {
      written = writeLinesLastFirst(earlier, 0, spilled_,
                                    {[this](std::string_view piece) { return writeNext(piece); },
                                     [this] { return cancelled(); }});
    } catch (const TFileError&) {
      reportError("Cannot read a temporary file in " + folder_);
      return dropResult();
    }
  }
  closeSpill();
  const bool ended = TProcessLines::endOfFile(interrupted || cancelled());
  return written && ended;
}

TGenericLoadSpecialFile::TGenericLoadSpecialFile(std::unique_ptr<TFilter> next,
                                                 std::string comparisonFile)
    : TLinesWithBuffer(std::move(next), true, true), comparisonFile(std::move(comparisonFile)) {}

void TGenericLoadSpecialFile::beginRun() {
  list.Clear();
  std::string error;
  loaded = list.LoadFromFile(comparisonFile, error);
  if (!loaded) {
    reportError(error);
    if (progress != nullptr)
      progress->cancel();
  }
  TLinesWithBuffer::beginRun();
}

void TGenericLoadSpecialFile::beginFile() {
  // The comparison list stays for the whole run.
  lastTerminator.clear();
  // This skips TLinesWithBuffer::beginFile, which would empty the list.
  TProcessLines::beginFile();
}

bool TGenericLoadSpecialFile::lineIsListed() const {
  std::size_t index = 0;
  return list.Find(lineText, index);
}

void TOnlyShowLinesFoundIn::processLine(std::string& output, std::string_view terminator) {
  if (loaded && !lineIsListed())
    return;
  output += lineText;
  output += terminator;
}

void TRemoveLinesFoundIn::processLine(std::string& output, std::string_view terminator) {
  if (loaded && lineIsListed())
    return;
  output += lineText;
  output += terminator;
}

} // namespace tessik
