#include "filters/tab_filters.h"

#include "engine/byte_scan.h"
#include "engine/output_room.h"
#include "engine/text_columns.h"
#include "engine/utf8.h"

#include <algorithm>
#include <cstdint>

namespace tessik {

namespace {

std::size_t nextTabStop(std::size_t column, std::size_t tabWidth) {
  return column + tabWidth - column % tabWidth;
}

} // namespace

TTabsToSpaces::TTabsToSpaces(std::unique_ptr<TFilter> next, std::int32_t tabWidth, TTextMode mode)
    : TGenericStateMachine(std::move(next)),
      tabWidth_(static_cast<std::size_t>(std::max<std::int32_t>(tabWidth, 1))), text_(mode) {}

void TTabsToSpaces::setTextFormat(const TTextFormat& format) {
  text_.follow(format);
  TGenericStateMachine::setTextFormat(format);
}

void TTabsToSpaces::beginFile() {
  carry_.clear();
  column_ = 0;
  TGenericStateMachine::beginFile();
}

bool TTabsToSpaces::write(std::string_view chunk) {
  output_.clear();
  if (!convert(text_.utf8() ? carry_.take(chunk) : chunk))
    return false;
  return writeNext(output_);
}

bool TTabsToSpaces::endOfFile(bool interrupted) {
  if (text_.utf8()) {
    output_.clear();
    if (convert(carry_.rest()))
      writeNext(output_);
  }
  return TGenericStateMachine::endOfFile(interrupted);
}

// Columns are counted only up to each tab: a line without one is copied as it is, and the text
// before a line end is never counted.
bool TTabsToSpaces::convert(std::string_view chunk) {
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  const bool utf8 = text_.utf8();
  while (p < end) {
    const char* stop = findAny<'\t', '\r', '\n'>(p, end);
    const std::string_view run(p, static_cast<std::size_t>(stop - p));
    output_ += run;
    if (stop == end) {
      column_ = columnAfter(run, column_, utf8);
      break;
    }
    if (*stop == '\t') {
      column_ = columnAfter(run, column_, utf8);
      const std::size_t stopColumn = nextTabStop(column_, tabWidth_);
      output_.append(stopColumn - column_, ' ');
      column_ = stopColumn;
      if (output_.size() >= kOutputPieceSize) {
        if (!writeNext(output_))
          return false;
        output_.clear();
      }
    } else {
      output_.push_back(*stop);
      column_ = 0;
    }
    p = stop + 1;
  }
  return true;
}

TSpacesToTabs::TSpacesToTabs(std::unique_ptr<TFilter> next, std::int32_t tabWidth, TTextMode mode)
    : TResolveBackspaces(std::move(next)),
      tabWidth_(static_cast<std::size_t>(std::max<std::int32_t>(tabWidth, 1))), text_(mode) {}

void TSpacesToTabs::setTextFormat(const TTextFormat& format) {
  text_.follow(format);
  TResolveBackspaces::setTextFormat(format);
}

void TSpacesToTabs::beginFile() {
  carry_.clear();
  column_ = 0;
  heldSpaces_ = 0;
  TResolveBackspaces::beginFile();
}

void TSpacesToTabs::writeHeldSpaces() {
  output_.append(heldSpaces_, ' ');
  heldSpaces_ = 0;
}

// Only the spaces at the end of the text so far can still become a tab: everything else is
// written at once, and the spaces are counted until a tab stop, a tab or anything else decides.
void TSpacesToTabs::convert(std::string_view text) {
  const bool utf8 = text_.utf8();
  const TColumnReader reader;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* stop = utf8 ? findAnyOrHigh<' ', '\t', '\r', '\n', '\b'>(p, end)
                            : findAny<' ', '\t', '\r', '\n', '\b'>(p, end);
    if (stop > p) { // a run of one column each
      writeHeldSpaces();
      output_.append(p, stop);
      column_ += static_cast<std::size_t>(stop - p);
      p = stop;
      continue;
    }
    const char c = *p;
    switch (c) {
    case ' ':
      ++heldSpaces_;
      if (++column_ % tabWidth_ == 0) {
        output_.push_back('\t');
        heldSpaces_ = 0;
      }
      ++p;
      break;
    case '\t':
      heldSpaces_ = 0;
      output_.push_back('\t');
      column_ = nextTabStop(column_, tabWidth_);
      ++p;
      break;
    case '\r':
    case '\n':
      writeHeldSpaces();
      output_.push_back(c);
      column_ = 0;
      ++p;
      break;
    case '\b':
      writeHeldSpaces();
      output_.push_back(c);
      column_ = advanceColumn(column_, -1);
      ++p;
      break;
    default: { // a character beyond ASCII
      writeHeldSpaces();
      const TColumnReader::Step step = reader.step(text, static_cast<std::size_t>(p - text.data()));
      output_.append(p, step.length);
      column_ += static_cast<std::size_t>(step.columns);
      p += step.length;
    }
    }
  }
}

bool TSpacesToTabs::endOfFile(bool interrupted) {
  output_.clear();
  if (text_.utf8())
    convert(carry_.rest());
  writeHeldSpaces();
  if (!output_.empty())
    writeNext(output_);
  column_ = 0;
  return TResolveBackspaces::endOfFile(interrupted);
}

bool TSpacesToTabs::write(std::string_view chunk) {
  output_.clear();
  convert(text_.utf8() ? carry_.take(chunk) : chunk);
  return writeNext(output_);
}

TLeadingIndentation::TLeadingIndentation(std::unique_ptr<TFilter> next, TIndentStyle style,
                                         std::int32_t tabWidth)
    : TFilter(std::move(next)), style_(style),
      tabWidth_(static_cast<std::size_t>(std::max<std::int32_t>(tabWidth, 1))) {}

void TLeadingIndentation::beginFile() {
  atIndentation_ = true;
  blanks_.clear();
  columns_ = 0;
  TFilter::beginFile();
}

void TLeadingIndentation::indent() {
  if (style_ == TIndentStyle::Tabs) {
    output_.append(columns_ / tabWidth_, '\t');
    output_.append(columns_ % tabWidth_, ' ');
  } else {
    output_.append(columns_, ' ');
  }
}

bool TLeadingIndentation::write(std::string_view chunk) {
  output_.clear();
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p < end) {
    if (!atIndentation_) {
      const char* lineEnd = findAny<'\n', '\r'>(p, end);
      if (lineEnd == end) {
        output_.append(p, end);
        break;
      }
      output_.append(p, lineEnd + 1);
      p = lineEnd + 1;
      atIndentation_ = true;
      continue;
    }
    const char c = *p++;
    if (c == ' ' || c == '\t') {
      blanks_ += c;
      columns_ += c == ' ' ? 1 : tabWidth_ - columns_ % tabWidth_;
      if (blanks_.size() > kLongestIndent) {
        output_ += blanks_;
        atIndentation_ = false;
      } else {
        continue;
      }
    } else if (c == '\n' || c == '\r') {
      // A line of blanks alone: it has no text to indent.
      output_ += blanks_;
      output_ += c;
    } else {
      indent();
      output_ += c;
      atIndentation_ = false;
    }
    blanks_.clear();
    columns_ = 0;
  }
  return writeNext(output_);
}

bool TLeadingIndentation::endOfFile(bool interrupted) {
  const bool written = blanks_.empty() || writeNext(blanks_);
  blanks_.clear();
  columns_ = 0;
  atIndentation_ = true;
  const bool closed = TFilter::endOfFile(interrupted);
  return written && closed;
}

} // namespace tessik
