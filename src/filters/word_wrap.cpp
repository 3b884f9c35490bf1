#include "filters/word_wrap.h"

#include "engine/byte_scan.h"
#include "engine/text_columns.h"
#include "engine/utf8.h"

#include <algorithm>

namespace tessik {

TWordWrap::TWordWrap(std::unique_ptr<TFilter> next, std::int32_t wrapWidth, TTextMode mode)
    : TResolveBackspaces(std::move(next)),
      wrapWidth_(static_cast<std::size_t>(std::max<std::int32_t>(wrapWidth, 1))), text_(mode) {
  for (unsigned char c : {' ', '!', ',', '-', '.', ':', ';'})
    breakChar_[c] = true;
  pending.reserve(wrapWidth_);
}

void TWordWrap::setTextFormat(const TTextFormat& format) {
  text_.follow(format);
  TResolveBackspaces::setTextFormat(format);
}

void TWordWrap::beginFile() {
  carry_.clear();
  columns_ = 0;
  TResolveBackspaces::beginFile();
}

bool TWordWrap::write(std::string_view chunk) {
  output_.clear();
  wrap(text_.utf8() ? carry_.take(chunk) : chunk);
  return writeNext(output_);
}

bool TWordWrap::endOfFile(bool interrupted) {
  if (text_.utf8()) {
    output_.clear();
    wrap(carry_.rest());
    writeNext(output_);
  }
  columns_ = 0;
  return TResolveBackspaces::endOfFile(interrupted);
}

// Makes room for a character of `width` columns that does not fit: the line so far is written up
// to its last break character (which ends it), or whole when it has none; what follows that
// character starts the next line, and is written too when the character still does not fit
// after it (it holds no break character).
void TWordWrap::breakBefore(std::size_t width) {
  std::size_t cut = pending.size();
  while (cut > 0 && !breakChar_[static_cast<unsigned char>(pending[cut - 1])])
    --cut;
  if (cut > 0) {
    output_.append(pending, 0, cut);
    output_ += text_.lineBreak();
    pending.erase(0, cut);
    columns_ = columnAfter(pending, 0, text_.utf8());
    if (pending.empty() || columns_ + width <= wrapWidth_)
      return;
  }
  output_ += pending;
  output_ += text_.lineBreak();
  pending.clear();
  columns_ = 0;
}

// A line is broken only when a character would pass the width, so a line that fits is never
// broken and no line break is added that the text did not need. Characters without width
// (combining marks) never break a line: they stay with their letter.
void TWordWrap::wrap(std::string_view text) {
  const bool utf8 = text_.utf8();
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* stop =
        utf8 ? findAnyOrHigh<'\r', '\n', '\b'>(p, end) : findAny<'\r', '\n', '\b'>(p, end);
    // A run of one column each: take what fits, then break before the next of it.
    while (p < stop) {
      if (columns_ >= wrapWidth_ && !pending.empty())
        breakBefore(1);
      const std::size_t room = columns_ < wrapWidth_ ? wrapWidth_ - columns_ : 1;
      const std::size_t taken = std::min(room, static_cast<std::size_t>(stop - p));
      pending.append(p, taken);
      columns_ += taken;
      p += taken;
    }
    if (p == end)
      break;
    const char c = *p;
    if (c == '\r' || c == '\n') {
      output_ += pending;
      output_.push_back(c);
      pending.clear();
      columns_ = 0;
      ++p;
      continue;
    }
    if (c == '\b') {
      pending.push_back(c);
      columns_ = advanceColumn(columns_, -1);
      ++p;
      continue;
    }
    const auto at = static_cast<std::size_t>(p - text.data());
    const utf8::Step step = utf8::decode(text, at);
    const auto width = static_cast<std::size_t>(utf8::columns(step.cp));
    if (width > 0 && columns_ + width > wrapWidth_ && !pending.empty())
      breakBefore(width);
    pending.append(p, step.length);
    columns_ += width;
    p += step.length;
  }
}

} // namespace tessik
