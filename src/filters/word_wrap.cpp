#include "filters/word_wrap.h"

#include "engine/byte_scan.h"
#include "engine/text_columns.h"
#include "engine/utf8.h"

#include <algorithm>
#include <cstring>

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

// Takes [p, end), a piece of one line, into the line, breaking it where a character would pass
// the width. A piece that ends its line and fits goes out at once.
void TWordWrap::wrapPiece(const char* p, const char* const end, bool endsLine) {
  const bool utf8 = text_.utf8();
  // No character takes more columns than bytes: a line end after as few bytes as the width
  // leaves ends a line that fits, whatever its characters.
  if (endsLine && columns_ + static_cast<std::size_t>(end - p) <= wrapWidth_) {
    if (pending.empty())
      output_.append(p, end);
    else
      pending.append(p, end);
    return;
  }
  while (p < end) {
    const std::string_view piece(p, static_cast<std::size_t>(end - p));
    const TColumnPrefix fits = prefixWithin(piece, columns_, wrapWidth_, utf8);
    if (fits.length == piece.size()) {
      if (endsLine && pending.empty())
        output_ += piece;
      else
        pending += piece;
      columns_ = fits.column;
      return;
    }
    if (fits.length == 0 && pending.empty()) {
      // A character wider than the width has a line of its own.
      const std::size_t length = utf8 ? TColumnReader().step(piece, 0).length : 1;
      pending.append(p, length);
      columns_ += static_cast<std::size_t>(fits.nextColumns);
      p += length;
      continue;
    }
    pending.append(p, fits.length);
    columns_ = fits.column;
    p += fits.length;
    breakBefore(static_cast<std::size_t>(fits.nextColumns));
  }
}

// A line is broken only when a character would pass the width, so a line that fits is never
// broken and no line break is added that the text did not need. Characters without width
// (combining marks) never break a line: they stay with their letter.
void TWordWrap::wrap(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* lineEnd = findAny<'\r', '\n'>(p, end);
    wrapPiece(p, lineEnd, lineEnd < end);
    if (lineEnd == end)
      break;
    output_ += pending;
    output_.push_back(*lineEnd);
    pending.clear();
    columns_ = 0;
    p = lineEnd + 1;
  }
}

} // namespace tessik
