#include "filters/word_wrap.h"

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
  full_ = false;
  TResolveBackspaces::beginFile();
}

bool TWordWrap::write(std::string_view chunk) {
  output_.clear();
  if (text_.utf8()) {
    writeUtf8(carry_.take(chunk));
    return writeNext(output_);
  }
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  while (p < end) {
    // Take bytes up to a line end or until the line is full, whichever comes first.
    const std::size_t room = wrapWidth_ - pending.size();
    const char* limit = p + std::min(room, static_cast<std::size_t>(end - p));
    const char* stop = p;
    while (stop < limit && *stop != '\r' && *stop != '\n')
      ++stop;
    pending.append(p, stop);
    p = stop;
    if (stop < limit) {
      output_ += pending;
      output_.push_back(*stop);
      pending.clear();
      ++p;
      continue;
    }
    if (pending.size() < wrapWidth_)
      continue;
    wrapPending();
  }
  return writeNext(output_);
}

void TWordWrap::wrapPending() {
  std::size_t cut = pending.size();
  while (cut > 0 && !breakChar_[static_cast<unsigned char>(pending[cut - 1])])
    --cut;
  if (cut == 0)
    cut = pending.size();
  output_.append(pending, 0, cut);
  output_ += text_.lineBreak();
  pending.erase(0, cut);
}

// A full line is broken when the next character with a width arrives, so that combining marks
// stay with their letter; a line end or the end of the input breaks it too, as in Windows text.
void TWordWrap::writeUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::decode(text, i);
    const std::string_view bytes = text.substr(i, step.length);
    i += step.length;
    if (step.cp == '\r' || step.cp == '\n') {
      if (full_)
        wrapPending();
      output_ += pending;
      output_ += bytes;
      pending.clear();
      columns_ = 0;
      full_ = false;
      continue;
    }
    const std::size_t width = static_cast<std::size_t>(utf8::columns(step.cp));
    if (width > 0 && (full_ || (columns_ > 0 && columns_ + width > wrapWidth_))) {
      wrapPending();
      columns_ = utf8::columns(pending);
      full_ = columns_ >= wrapWidth_;
      if (full_) { // no break character left a shorter line: this line is all one word
        wrapPending();
        columns_ = 0;
        full_ = false;
      }
    }
    pending += bytes;
    columns_ += width;
    if (columns_ >= wrapWidth_)
      full_ = true;
  }
}

bool TWordWrap::endOfFile(bool interrupted) {
  if (text_.utf8()) {
    output_.clear();
    writeUtf8(carry_.rest());
    if (full_)
      wrapPending();
    full_ = false;
    columns_ = 0;
    writeNext(output_);
  }
  return TResolveBackspaces::endOfFile(interrupted);
}

} // namespace tessik
