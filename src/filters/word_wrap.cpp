#include "filters/word_wrap.h"

#include <algorithm>

namespace tessik {

TWordWrap::TWordWrap(std::unique_ptr<TFilter> next, std::int32_t wrapWidth)
    : TResolveBackspaces(std::move(next)),
      wrapWidth_(static_cast<std::size_t>(std::max<std::int32_t>(wrapWidth, 1))) {
  for (unsigned char c : {' ', '!', ',', '-', '.', ':', ';'})
    breakChar_[c] = true;
  pending.reserve(wrapWidth_);
}

bool TWordWrap::write(std::string_view chunk) {
  output_.clear();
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
    std::size_t cut = wrapWidth_;
    while (cut > 0 && !breakChar_[static_cast<unsigned char>(pending[cut - 1])])
      --cut;
    if (cut == 0)
      cut = wrapWidth_;
    output_.append(pending, 0, cut);
    output_ += "\r\n";
    pending.erase(0, cut);
  }
  return writeNext(output_);
}

} // namespace tessik
