#include "filters/column_filters.h"

#include "engine/text_columns.h"
#include "engine/utf8.h"

#include <algorithm>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace tessik {

namespace {

// The columns of a line: bytes in Windows text, terminal columns in UTF-8 text, a backspace one
// column back.
std::int64_t columnsOf(std::string_view line, bool utf8) {
  return static_cast<std::int64_t>(columnAfter(line, 0, utf8));
}

// The byte where the character at 0-based `column` starts (the line's end past it). In UTF-8 text
// a combining mark stays with the character before it, and a wide character that `column` falls
// inside of stays in front.
std::size_t byteAtColumn(std::string_view line, std::int64_t column, bool utf8) {
  if (!utf8 && line.find('\b') == std::string_view::npos)
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(column, 0, static_cast<std::int64_t>(line.size())));
  std::size_t at = 0;
  std::int64_t reached = 0;
  while (at < line.size()) {
    if (line[at] == '\b') {
      reached = std::max<std::int64_t>(reached - 1, 0);
      ++at;
      continue;
    }
    const utf8::Step step = utf8 ? utf8::decode(line, at) : utf8::Step{0, 1};
    const int width = utf8 ? utf8::columns(step.cp) : 1;
    if (width > 0 && reached >= column)
      break;
    reached += width;
    at += step.length;
  }
  return at;
}

// Appends `line` without the `count` characters from column `start` (1-based). A start outside
// the line or a count of 0 or less removes nothing; a count past the end stops there.
void appendWithout(std::string& output, std::string_view line, std::int64_t start,
                   std::int64_t count, bool utf8) {
  const std::int64_t length = columnsOf(line, utf8);
  if (start < 1 || start > length || count <= 0) {
    output += line;
    return;
  }
  const std::int64_t removed = std::min(count, length - start + 1);
  const std::size_t from = byteAtColumn(line, start - 1, utf8);
  const std::size_t to = byteAtColumn(line, start - 1 + removed, utf8);
  output += line.substr(0, from);
  output += line.substr(to);
}

// Appends the user-perceived characters (grapheme clusters: a letter with its accents, a flag, an
// emoji sequence) of `line` last first; each keeps its own bytes, invalid ones included.
void appendGraphemesReversed(std::string& output, std::string_view line) {
  UErrorCode status = U_ZERO_ERROR;
  UText text = UTEXT_INITIALIZER;
  utext_openUTF8(&text, line.data(), static_cast<int64_t>(line.size()), &status);
  UBreakIterator* clusters = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  if (U_SUCCESS(status))
    ubrk_setUText(clusters, &text, &status);
  if (U_FAILURE(status)) {
    ubrk_close(clusters);
    utext_close(&text);
    output.append(line.rbegin(), line.rend());
    return;
  }
  std::int32_t end = ubrk_last(clusters);
  for (std::int32_t start = ubrk_previous(clusters); start != UBRK_DONE;
       end = start, start = ubrk_previous(clusters))
    output.append(
        line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  ubrk_close(clusters);
  utext_close(&text);
}

} // namespace

TRemoveColumns::TRemoveColumns(std::unique_ptr<TFilter> next, std::int32_t mode, std::int32_t a,
                               std::int32_t b, TTextMode textMode)
    : TProcessLines(std::move(next), textMode), mode_(mode), a_(a), b_(b) {}

void TRemoveColumns::processLine(std::string& output, std::string_view terminator) {
  const std::string_view line = lineText;
  const bool utf8 = text_.utf8();
  const std::int64_t length = columnsOf(line, utf8);
  switch (mode_) {
  case 0:
    appendWithout(output, line, a_, b_ - a_ + 1, utf8);
    break;
  case 1:
    appendWithout(output, line, a_, b_, utf8);
    break;
  case 2:
    appendWithout(output, line, a_ - b_, b_, utf8);
    break;
  case 3:
    appendWithout(output, line, a_, length, utf8);
    break;
  case 4:
    if (length <= a_)
      break;
    appendWithout(output, line, length - a_ + 1, a_, utf8);
    break;
  default:
    output += line;
    break;
  }
  output += terminator;
}

TInsertColumn::TInsertColumn(std::unique_ptr<TFilter> next, std::int32_t position,
                             std::string insertText, TTextMode mode)
    : TProcessLines(std::move(next), mode), position_(position),
      insertText_(std::move(insertText)) {}

void TInsertColumn::processLine(std::string& output, std::string_view terminator) {
  const std::string_view line = lineText;
  const bool utf8 = text_.utf8();
  const std::int64_t length = columnsOf(line, utf8);
  std::int64_t at; // characters of the line in front of the text
  if (position_ > 0)
    at = position_ < length ? position_ - 1 : length;
  else
    at = length + position_ > 1 ? length + position_ : 0;
  const std::size_t cut = byteAtColumn(line, at, utf8);
  output += line.substr(0, cut);
  output += insertText_;
  output += line.substr(cut);
  output += terminator;
}

TGenericWidthFilter::TGenericWidthFilter(std::unique_ptr<TFilter> next, std::int32_t width,
                                         TTextMode mode)
    : TProcessLines(std::move(next), mode), width(width) {}

std::size_t TGenericWidthFilter::shortfall() const {
  const std::int64_t length = columnsOf(lineText, text_.utf8());
  if (width <= 0 || length >= width)
    return 0;
  return static_cast<std::size_t>(width - length);
}

void TPadLines::processLine(std::string& output, std::string_view terminator) {
  output += lineText;
  output.append(shortfall(), ' ');
  output += terminator;
}

void TCentreLines::processLine(std::string& output, std::string_view terminator) {
  output.append(shortfall() / 2, ' ');
  output += lineText;
  output += terminator;
}

void TRightJustifyLines::processLine(std::string& output, std::string_view terminator) {
  output.append(shortfall(), ' ');
  output += lineText;
  output += terminator;
}

void TReverseEachLine::processLine(std::string& output, std::string_view terminator) {
  if (text_.utf8()) {
    appendGraphemesReversed(output, lineText);
    output += terminator;
    return;
  }
  const std::size_t start = output.size();
  output.resize(start + lineText.size());
  std::reverse_copy(lineText.begin(), lineText.end(),
                    output.begin() + static_cast<std::ptrdiff_t>(start));
  output += terminator;
}

} // namespace tessik
