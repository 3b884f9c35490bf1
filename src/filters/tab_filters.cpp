#include "filters/tab_filters.h"

#include "engine/byte_scan.h"
#include "engine/output_room.h"
#include "engine/utf8.h"

#include <algorithm>
#include <cstdint>

namespace tessik {

TTabsToSpaces::TTabsToSpaces(std::unique_ptr<TFilter> next, std::int32_t tabWidth, TTextMode mode)
    : TGenericStateMachine(std::move(next)), tabWidth_(std::max<std::int32_t>(tabWidth, 1)),
      text_(mode) {}

void TTabsToSpaces::setTextFormat(const TTextFormat& format) {
  text_.follow(format);
  TGenericStateMachine::setTextFormat(format);
}

void TTabsToSpaces::beginFile() {
  carry_.clear();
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

bool TTabsToSpaces::convert(std::string_view chunk) {
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  const bool utf8 = text_.utf8();
  // The column is kept within one tab stop so that an endless line cannot overflow it.
  std::int32_t column = state;
  while (p < end) {
    const char* stop = findAny<'\t', '\r', '\n'>(p, end);
    output_.append(p, stop);
    const std::size_t width =
        utf8 ? utf8::columns(std::string_view(p, static_cast<std::size_t>(stop - p)))
             : static_cast<std::size_t>(stop - p);
    column = static_cast<std::int32_t>((static_cast<std::size_t>(column) + width) %
                                       static_cast<std::size_t>(tabWidth_));
    if (stop == end)
      break;
    if (*stop == '\t') {
      output_.append(static_cast<std::size_t>(tabWidth_ - column), ' ');
      column = 0;
      if (output_.size() >= kOutputPieceSize) {
        if (!writeNext(output_))
          return false;
        output_.clear();
      }
    } else {
      output_.push_back(*stop);
      column = 0;
    }
    p = stop + 1;
  }
  state = column;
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
  columns_ = 0;
  TResolveBackspaces::beginFile();
}

void TSpacesToTabs::endBlock() {
  std::size_t kept = pending.size();
  while (kept > 0 && pending[kept - 1] == ' ')
    --kept;
  output_.append(pending, 0, kept);
  if (kept < pending.size())
    output_.push_back('\t');
  pending.clear();
}

void TSpacesToTabs::writeUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::decode(text, i);
    const std::string_view bytes = text.substr(i, step.length);
    i += step.length;
    if (step.cp == '\r' || step.cp == '\n') {
      output_ += pending;
      output_ += bytes;
      pending.clear();
      columns_ = 0;
      continue;
    }
    pending += bytes;
    columns_ += static_cast<std::size_t>(utf8::columns(step.cp));
    if (columns_ < tabWidth_)
      continue;
    endBlock();
    columns_ -= tabWidth_; // the second half of a wide character across the block's end
  }
}

bool TSpacesToTabs::endOfFile(bool interrupted) {
  if (text_.utf8()) {
    output_.clear();
    writeUtf8(carry_.rest());
    writeNext(output_);
    columns_ = 0;
  }
  return TResolveBackspaces::endOfFile(interrupted);
}

bool TSpacesToTabs::write(std::string_view chunk) {
  output_.clear();
  if (text_.utf8()) {
    writeUtf8(carry_.take(chunk));
    return writeNext(output_);
  }
  for (char c : chunk) {
    if (c == '\r' || c == '\n') {
      output_ += pending;
      output_.push_back(c);
      pending.clear();
      continue;
    }
    pending.push_back(c);
    if (pending.size() < tabWidth_)
      continue;
    std::size_t kept = tabWidth_;
    while (kept > 0 && pending[kept - 1] == ' ')
      --kept;
    output_.append(pending, 0, kept);
    if (kept < tabWidth_)
      output_.push_back('\t');
    pending.clear();
  }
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
