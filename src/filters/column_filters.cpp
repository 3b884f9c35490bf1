#include "filters/column_filters.h"

#include <algorithm>

namespace tessik {

namespace {

// Appends `line` without the `count` characters from column `start` (1-based). A start outside
// the line or a count of 0 or less removes nothing; a count past the end stops there.
void appendWithout(std::string& output, std::string_view line, std::int64_t start,
                   std::int64_t count) {
  const auto length = static_cast<std::int64_t>(line.size());
  if (start < 1 || start > length || count <= 0) {
    output += line;
    return;
  }
  const auto from = static_cast<std::size_t>(start - 1);
  const auto removed = static_cast<std::size_t>(std::min(count, length - start + 1));
  output += line.substr(0, from);
  output += line.substr(from + removed);
}

} // namespace

TRemoveColumns::TRemoveColumns(std::unique_ptr<TFilter> next, std::int32_t mode, std::int32_t a,
                               std::int32_t b)
    : TProcessLines(std::move(next)), mode_(mode), a_(a), b_(b) {}

void TRemoveColumns::processLine(std::string& output, std::string_view terminator) {
  const std::string_view line = lineText;
  const auto length = static_cast<std::int64_t>(line.size());
  switch (mode_) {
  case 0:
    appendWithout(output, line, a_, b_ - a_ + 1);
    break;
  case 1:
    appendWithout(output, line, a_, b_);
    break;
  case 2:
    appendWithout(output, line, a_ - b_, b_);
    break;
  case 3:
    appendWithout(output, line, a_, length);
    break;
  case 4:
    if (length <= a_)
      break;
    appendWithout(output, line, length - a_ + 1, a_);
    break;
  default:
    output += line;
    break;
  }
  output += terminator;
}

TInsertColumn::TInsertColumn(std::unique_ptr<TFilter> next, std::int32_t position,
                             std::string insertText)
    : TProcessLines(std::move(next)), position_(position), insertText_(std::move(insertText)) {}

void TInsertColumn::processLine(std::string& output, std::string_view terminator) {
  const std::string_view line = lineText;
  const auto length = static_cast<std::int64_t>(line.size());
  std::int64_t at; // characters of the line in front of the text
  if (position_ > 0)
    at = position_ < length ? position_ - 1 : length;
  else
    at = length + position_ > 1 ? length + position_ : 0;
  const auto cut = static_cast<std::size_t>(at);
  output += line.substr(0, cut);
  output += insertText_;
  output += line.substr(cut);
  output += terminator;
}

TGenericWidthFilter::TGenericWidthFilter(std::unique_ptr<TFilter> next, std::int32_t width)
    : TProcessLines(std::move(next)), width(width) {}

std::size_t TGenericWidthFilter::shortfall() const {
  if (width <= 0 || lineText.size() >= static_cast<std::size_t>(width))
    return 0;
  return static_cast<std::size_t>(width) - lineText.size();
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
  const std::size_t start = output.size();
  output.resize(start + lineText.size());
  std::reverse_copy(lineText.begin(), lineText.end(),
                    output.begin() + static_cast<std::ptrdiff_t>(start));
  output += terminator;
}

} // namespace tessik
