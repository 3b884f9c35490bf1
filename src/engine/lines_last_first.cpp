#include "engine/lines_last_first.h"

#include "engine/chunk_size.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tessik {

namespace {

// Larger pieces than the chain's usual ones: the output end writes each with one call.
constexpr std::size_t kOutPiece = 4 * kPieceSize;

// Reads an input backwards through one window and writes its lines, last first.
class TBackwardLines {
public:
  TBackwardLines(const TPositionalInput& input, std::uint64_t begin, const TLastFirstOutput& output,
                 std::size_t window)
      : input_(input), begin_(begin), output_(output),
        windowSize_(std::max<std::size_t>(window, 1)) {
    window_.resize(windowSize_);
    piece_.reserve(kOutPiece + windowSize_);
  }

  bool run(std::uint64_t end);

private:
  char byteAt(std::uint64_t at);
  void load(std::uint64_t windowEnd);
  // The start of the line whose text ends at `at`: after the last line end before it.
  std::uint64_t lineStart(std::uint64_t at);
  bool emit(std::uint64_t from, std::uint64_t to);
  bool emitText(std::string_view text);
  bool flush();

  const TPositionalInput& input_;
  const std::uint64_t begin_;
  const TLastFirstOutput& output_;
  const std::size_t windowSize_;
  std::string window_;
  std::uint64_t windowStart_ = 0, windowEnd_ = 0;
  bool windowHasLF_ = false, windowHasCR_ = false;
  // The last LF in the window below `searchedTo_` (-1: none).
  std::ptrdiff_t lastLF_ = -1;
  std::size_t searchedTo_ = 0;
  std::string piece_;
  std::string long_;
};

void TBackwardLines::load(std::uint64_t windowEnd) {
  windowStart_ = windowEnd - std::min<std::uint64_t>(windowSize_, windowEnd - begin_);
  const std::size_t size = static_cast<std::size_t>(windowEnd - windowStart_);
  window_.resize(windowSize_);
  const std::size_t got = input_.readAt(windowStart_, window_.data(), size);
  // A file that shrank while it was read: what is gone reads as nothing.
  window_.resize(got);
  windowEnd_ = windowStart_ + got;
  windowHasLF_ = std::memchr(window_.data(), '\n', got) != nullptr;
  windowHasCR_ = std::memchr(window_.data(), '\r', got) != nullptr;
  lastLF_ = -1;
  searchedTo_ = 0;
}

char TBackwardLines::byteAt(std::uint64_t at) {
  if (at < windowStart_ || at >= windowEnd_)
    load(at + 1);
  return at < windowEnd_ ? window_[static_cast<std::size_t>(at - windowStart_)] : '\0';
}

std::uint64_t TBackwardLines::lineStart(std::uint64_t at) {
  for (;;) {
    if (at <= begin_)
      return begin_;
    if (at <= windowStart_ || at > windowEnd_)
      load(at);
    if (windowEnd_ <= windowStart_)
      return begin_;
    // A file that shrank while it was read ends where the window does.
    const std::size_t to = std::min(static_cast<std::size_t>(at - windowStart_), window_.size());
    const char* data = window_.data();
    // The searches go down: the last LF found stays the last below `to` until it is passed, so a
    // file of lone CRs is not searched again for an LF at every line.
    if (to > searchedTo_ || lastLF_ >= static_cast<std::ptrdiff_t>(to)) {
      const void* lf = windowHasLF_ ? memrchr(data, '\n', to) : nullptr;
      lastLF_ = lf ? static_cast<const char*>(lf) - data : -1;
    }
    searchedTo_ = to;
    // A CR can end a line only after the last LF: the search is one line long.
    const std::size_t from = static_cast<std::size_t>(lastLF_ + 1);
    const void* cr = windowHasCR_ && to > from ? memrchr(data + from, '\r', to - from) : nullptr;
    const std::ptrdiff_t lastCR = cr ? static_cast<const char*>(cr) - data : -1;
    const std::ptrdiff_t found = std::max(lastLF_, lastCR);
    if (found >= 0)
      return windowStart_ + static_cast<std::uint64_t>(found) + 1;
    if (windowStart_ <= begin_)
      return begin_;
    at = windowStart_;
  }
}

bool TBackwardLines::flush() {
  if (piece_.empty())
    return true;
  const bool written = output_.write(piece_);
  piece_.clear();
  return written && !(output_.stop && output_.stop());
}

bool TBackwardLines::emitText(std::string_view text) {
  piece_ += text;
  return piece_.size() < kOutPiece || flush();
}

bool TBackwardLines::emit(std::uint64_t from, std::uint64_t to) {
  if (from >= windowStart_ && to <= windowEnd_)
    return emitText(std::string_view(window_).substr(static_cast<std::size_t>(from - windowStart_),
                                                     static_cast<std::size_t>(to - from)));
  // A line outside the window (a long one, or one across its edge) is read again, front to back.
  long_.resize(windowSize_);
  while (from < to) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(windowSize_, to - from));
    const std::size_t got = input_.readAt(from, long_.data(), wanted);
    if (got == 0)
      break;
    if (!emitText(std::string_view(long_.data(), got)))
      return false;
    from += got;
  }
  return true;
}

bool TBackwardLines::run(std::uint64_t end) {
  std::uint64_t at = end;
  if (at > begin_) {
    const char last = byteAt(at - 1);
    if (last != '\n' && last != '\r') {
      // The last line has no line end: it takes the one of the line before.
      const std::uint64_t start = lineStart(at);
      std::string_view lineEnd;
      if (start > begin_) {
        if (byteAt(start - 1) == '\r')
          lineEnd = "\r";
        else
          lineEnd = start - 1 > begin_ && byteAt(start - 2) == '\r' ? "\r\n" : "\n";
      }
      if (!emit(start, at) || !emitText(lineEnd))
        return false;
      at = start;
    }
  }
  while (at > begin_) {
    std::uint64_t text = at - 1;
    if (byteAt(text) == '\n' && text > begin_ && byteAt(text - 1) == '\r')
      --text;
    const std::uint64_t start = lineStart(text);
    if (!emit(start, at))
      return false;
    at = start;
  }
  return flush();
}

} // namespace

bool writeLinesLastFirst(const TPositionalInput& input, std::uint64_t begin, std::uint64_t end,
                         const TLastFirstOutput& output, std::size_t window) {
  TBackwardLines lines(input, begin, output, window);
  return lines.run(end);
}

} // namespace tessik
