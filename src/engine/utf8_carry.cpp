/*
 * Splits a stream into convertible text and a held tail, which is put in front of the next chunk.
 */
#include "engine/utf8_carry.h"

#include "engine/utf8.h"

namespace tessik {

namespace {

constexpr std::size_t kMaxHeld = 65536;

bool isBreak(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

std::size_t TUtf8Carry::cutOf(std::string_view text) const {
  if (boundary_ == Boundary::Space) {
    for (std::size_t i = text.size(); i > 0; --i)
      if (isBreak(text[i - 1]))
        return i;
    // Returning 0 holds everything until a break arrives or the limit is reached.
    if (text.size() < kMaxHeld)
      return 0;
  }
  return utf8::completePrefix(text);
}

std::string_view TUtf8Carry::take(std::string_view chunk) {
  if (pending_.empty()) {
    const std::size_t cut = cutOf(chunk);
    pending_.assign(chunk.substr(cut));
    // With nothing held, the view points into the caller's chunk, not into a copy.
    return chunk.substr(0, cut);
  }
  // The joined text stays in work_, so refilling pending_ leaves the returned view intact.
  work_.swap(pending_);
  work_ += chunk;
  const std::size_t cut = cutOf(work_);
  pending_.assign(std::string_view(work_).substr(cut));
  return std::string_view(work_).substr(0, cut);
}

std::string_view TUtf8Carry::rest() {
  work_.swap(pending_);
  pending_.clear();
  return work_;
}

} // namespace tessik
