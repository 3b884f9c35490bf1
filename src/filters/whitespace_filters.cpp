/*
 * Strips or collapses blanks in text. Three of the filters rewrite a finished line, which reaches
 * them apart from its line end, and append what is left to output. The fourth works on raw chunks
 * and needs no whole line, because state tells it whether the last character was blank.
 */
#include "filters/whitespace_filters.h"

#include "engine/output_room.h"

namespace tessik {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

} // namespace

void TRemoveBlanksFromSOL::processLine(std::string& output, std::string_view terminator) {
  std::string_view line = lineText;
  std::size_t first = 0;
  while (first < line.size() && isBlank(line[first]))
    ++first;
  output += line.substr(first);
  output += terminator;
}

void TRemoveBlanksFromEOL::processLine(std::string& output, std::string_view terminator) {
  std::string_view line = lineText;
  std::size_t length = line.size();
  while (length > 0 && isBlank(line[length - 1]))
    --length;
  output += line.substr(0, length);
  output += terminator;
}

void TRemoveBlankLines::processLine(std::string& output, std::string_view terminator) {
  if (lineText.empty())
    return;
  output += lineText;
  output += terminator;
}

bool TRemoveMultipleWhitespace::write(std::string_view chunk) {
  // Each character yields at most one, so room for the chunk's size is enough. "a " followed by
  // "\tb" in the next chunk gives "a b".
  char* const start = outputRoom(output_, chunk.size());
  char* out = start;
  bool afterBlank = state == 1;
  for (char c : chunk) {
    if (isBlank(c)) {
      if (!afterBlank)
        *out++ = ' ';
      afterBlank = true;
    } else {
      *out++ = c;
      afterBlank = false;
    }
  }
  state = afterBlank ? 1 : 0;
  return writeNext(std::string_view(start, static_cast<std::size_t>(out - start)));
}

} // namespace tessik
