/*
 * Sorting, shuffling and reversing give each chunk to holdLines, which gathers lines in `list`,
 * and let endInput write them once the input is over. The two comparison filters use `list` the
 * other way round: beginRun fills it from a file, and processLine looks up each line of the input
 * in it. Starting a new input therefore has to empty the list for the first group and leave it
 * alone for the second.
 */
#include "filters/buffered_line_filters.h"

#include "engine/progress_sink.h"
#include "platform/random.h"

#include <algorithm>

namespace tessik {

TSortLines::TSortLines(std::unique_ptr<TFilter> next, bool reverse, bool removeDuplicates,
                       TTextMode mode)
    : TLinesWithBuffer(std::move(next), true, removeDuplicates), reverse_(reverse) {
  text_ = TTextSetting(mode);
  list.setUtf8(text_.utf8());
}

void TSortLines::setTextFormat(const TTextFormat& format) {
  // The base call comes first, so that utf8() is read from text_ after the new format has reached
  // it.
  TLinesWithBuffer::setTextFormat(format);
  list.setUtf8(text_.utf8());
}

bool TSortLines::write(std::string_view chunk) {
  return holdLines(chunk);
}

bool TSortLines::endOfFile(bool interrupted) {
  return endInput(interrupted, reverse_);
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
  lastTerminator = list.lastLineEnd();
  list.addLastLine(lastTerminator);
  // An unterminated last line joins the list only in the step above, so it needs this extra
  // shuffle to get a random place.
  shuffleNewLines();
  return endInput(interrupted, false);
}

TReverseLines::TReverseLines(std::unique_ptr<TFilter> next)
    : TLinesWithBuffer(std::move(next), false, false) {}

bool TReverseLines::write(std::string_view chunk) {
  return holdLines(chunk);
}

bool TReverseLines::endOfFile(bool interrupted) {
  return endInput(interrupted, true);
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
