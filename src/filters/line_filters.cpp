/*
 * Compares each line with its direct neighbour and writes it or not. Both filters share the
 * comparison and the swap that keeps the current line as the next one's predecessor; they differ
 * only in which lines of a run they write.
 */
#include "filters/line_filters.h"

#include "engine/utf8.h"

#include <algorithm>
#include <cstdint>

namespace tessik {

TRemoveDuplicateLines::TRemoveDuplicateLines(std::unique_ptr<TFilter> next, bool ignoreCase,
                                             std::int32_t ignoreLeading, TTextMode mode)
    : TProcessLines(std::move(next)),
      ignoreLeading_(ignoreLeading > 0 ? static_cast<std::size_t>(ignoreLeading) : 0),
      collation_(ignoreCase) {
  text_ = TTextSetting(mode);
  collation_.setUtf8(text_.utf8());
}

void TRemoveDuplicateLines::setTextFormat(const TTextFormat& format) {
  TProcessLines::setTextFormat(format);
  collation_.setUtf8(text_.utf8());
}

namespace {

// The text after its first `count` characters: bytes in Windows text, whole characters in UTF-8.
std::string_view afterLeading(std::string_view text, std::size_t count, bool utf8) {
  if (!utf8)
    return text.substr(std::min(count, text.size()));
  std::size_t at = 0;
  // A line shorter than count leaves an empty view, so two such lines compare as equal.
  for (std::size_t n = 0; n < count && at < text.size(); ++n)
    at += utf8::decode(text, at).length;
  return text.substr(at);
}

} // namespace

void TRemoveDuplicateLines::beginFile() {
  previousLine.clear();
  // Without this flag an empty first line would equal the cleared previousLine and be dropped.
  atFirstLine = true;
  TProcessLines::beginFile();
}

bool TRemoveDuplicateLines::repeatsPrevious() {
  return collation_.equal(afterLeading(previousLine, ignoreLeading_, text_.utf8()),
                          afterLeading(lineText, ignoreLeading_, text_.utf8()));
}

void TRemoveDuplicateLines::processLine(std::string& output, std::string_view terminator) {
  if (atFirstLine || !repeatsPrevious()) {
    output += lineText;
    output += terminator;
  }
  atFirstLine = false;
  // Dropped lines are kept here too, so the comparison is with the neighbour, not with the last
  // line written.
  previousLine.swap(lineText); // lineText is cleared once the line is done
}

void TShowDuplicateLines::beginFile() {
  runCount = 0;
  TRemoveDuplicateLines::beginFile();
}

void TShowDuplicateLines::processLine(std::string& output, std::string_view terminator) {
  if (atFirstLine) {
    atFirstLine = false;
  } else if (!repeatsPrevious()) {
    runCount = 0;
  } else {
    // For a, a, a, b the second a is written, the third only counted, and b resets the count.
    if (runCount == 0) {
      output += lineText;
      output += terminator;
    }
    // Only zero or not matters, so the count stops at the maximum instead of overflowing.
    if (runCount < INT32_MAX)
      ++runCount;
  }
  previousLine.swap(lineText); // lineText is cleared once the line is done
}

} // namespace tessik
