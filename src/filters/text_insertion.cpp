#include "filters/text_insertion.h"

#include "engine/byte_scan.h"

#include <cstdio>

namespace tessik {

TAddAtStartOfFile::TAddAtStartOfFile(std::unique_ptr<TFilter> next, std::string_view insertText)
    : TFilter(std::move(next)), insertText(insertText) {}

void TAddAtStartOfFile::beginFile() {
  inserted = false;
  mark_.reset();
  TFilter::beginFile();
}

bool TAddAtStartOfFile::insertBefore(std::string_view text) {
  inserted = true;
  writeNext(expandMacros(insertText));
  return writeNext(text);
}

bool TAddAtStartOfFile::write(std::string_view chunk) {
  if (inserted)
    return writeNext(chunk);
  bool found = false;
  const std::string_view text = mark_.take(chunk, found);
  if (found)
    writeNext(kUtf8Mark);
  if (mark_.deciding())
    return writeNext({});
  return insertBefore(text);
}

bool TAddAtStartOfFile::endOfFile(bool interrupted) {
  bool written = true;
  if (!inserted)
    written = insertBefore(mark_.rest());
  const bool closed = TFilter::endOfFile(interrupted);
  return written && closed;
}

TAddAtEndOfFile::TAddAtEndOfFile(std::unique_ptr<TFilter> next, std::string_view insertText)
    : TFilter(std::move(next)), insertText(insertText) {}

bool TAddAtEndOfFile::endOfFile(bool interrupted) {
  // The text goes out before the end is passed on. The two results are joined only afterwards, so
  // a failed write does not keep endOfFile from reaching the next filter.
  const bool written = writeNext(expandMacros(insertText));
  const bool closed = TFilter::endOfFile(interrupted);
  return written && closed;
}

TAddFinalLineEnd::TAddFinalLineEnd(std::unique_ptr<TFilter> next, std::string_view withoutAny)
    : TFilter(std::move(next)), withoutAny_(withoutAny) {}

void TAddFinalLineEnd::beginFile() {
  first_ = FirstLineEnd::NotSeen;
  firstLineEnd_ = {};
  lastByte_ = 0;
  empty_ = true;
  TFilter::beginFile();
}

bool TAddFinalLineEnd::write(std::string_view chunk) {
  if (!chunk.empty()) {
    if (first_ == FirstLineEnd::CarriageReturn) {
      firstLineEnd_ = chunk.front() == '\n' ? "\r\n" : "\r";
      first_ = FirstLineEnd::Known;
    } else if (first_ == FirstLineEnd::NotSeen) {
      const char* end = chunk.data() + chunk.size();
      const char* found = findAny<'\n', '\r'>(chunk.data(), end);
      if (found != end && *found == '\n') {
        firstLineEnd_ = "\n";
        first_ = FirstLineEnd::Known;
      } else if (found != end && found + 1 == end) {
        first_ = FirstLineEnd::CarriageReturn;
      } else if (found != end) {
        firstLineEnd_ = found[1] == '\n' ? "\r\n" : "\r";
        first_ = FirstLineEnd::Known;
      }
    }
    lastByte_ = chunk.back();
    empty_ = false;
  }
  return writeNext(chunk);
}

bool TAddFinalLineEnd::endOfFile(bool interrupted) {
  bool written = true;
  if (!interrupted && !empty_ && lastByte_ != '\n' && lastByte_ != '\r')
    written = writeNext(first_ == FirstLineEnd::Known ? firstLineEnd_ : withoutAny_);
  const bool closed = TFilter::endOfFile(interrupted);
  return written && closed;
}

TAddTextStartOrEndLine::TAddTextStartOrEndLine(std::unique_ptr<TFilter> next,
                                               std::string_view insertText, bool atLineStart)
    : TProcessLines(std::move(next)), insertText(insertText), atLineStart(atLineStart) {}

void TAddTextStartOrEndLine::processLine(std::string& output, std::string_view terminator) {
  if (atLineStart) {
    output += insertText;
    output += lineText;
  } else {
    output += lineText;
    output += insertText;
  }
  output += terminator;
}

TAddLineNumbers::TAddLineNumbers(std::unique_ptr<TFilter> next, std::int32_t firstNumber,
                                 std::int32_t increment)
    : TProcessLines(std::move(next)), firstNumber(firstNumber), increment(increment),
      nextNumber(firstNumber) {}

void TAddLineNumbers::beginFile() {
  nextNumber = firstNumber;
  TProcessLines::beginFile();
}

void TAddLineNumbers::processLine(std::string& output, std::string_view terminator) {
  // Sixteen bytes hold the widest result: "-2147483648 " is 12 characters plus the terminating
  // null. 7 gives "00007 ", -7 gives "-00007 ".
  char number[16];
  const int length = std::snprintf(number, sizeof number, "%5.5d ", static_cast<int>(nextNumber));
  output.append(number, static_cast<std::size_t>(length));
  output += lineText;
  output += terminator;
  // Wraps like the 32-bit counter it is instead of overflowing.
  nextNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(nextNumber) +
                                         static_cast<std::uint32_t>(increment));
}

} // namespace tessik
