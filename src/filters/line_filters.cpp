#include "filters/line_filters.h"

#include <algorithm>
#include <cstdint>

namespace tessik {

TRemoveDuplicateLines::TRemoveDuplicateLines(std::unique_ptr<TFilter> next, bool ignoreCase,
                                             std::int32_t ignoreLeading)
    : TProcessLines(std::move(next)),
      ignoreLeading_(ignoreLeading > 0 ? static_cast<std::size_t>(ignoreLeading) : 0),
      collation_(ignoreCase) {}

void TRemoveDuplicateLines::beginFile() {
  previousLine.clear();
  atFirstLine = true;
  TProcessLines::beginFile();
}

bool TRemoveDuplicateLines::repeatsPrevious() {
  std::string_view previous = previousLine;
  std::string_view current = lineText;
  previous.remove_prefix(std::min(ignoreLeading_, previous.size()));
  current.remove_prefix(std::min(ignoreLeading_, current.size()));
  return collation_.equal(previous, current);
}

void TRemoveDuplicateLines::processLine(std::string& output, std::string_view terminator) {
  if (atFirstLine || !repeatsPrevious()) {
    output += lineText;
    output += terminator;
  }
  atFirstLine = false;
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
    if (runCount == 0) {
      output += lineText;
      output += terminator;
    }
    if (runCount < INT32_MAX)
      ++runCount;
  }
  previousLine.swap(lineText); // lineText is cleared once the line is done
}

} // namespace tessik
