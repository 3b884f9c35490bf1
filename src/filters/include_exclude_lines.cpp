/*
 * Passes on or holds back lines at one end of an input. Counting from the start, a line is settled
 * at once by its number. Counting from the end, it is settled only when amount_ more lines have
 * come, so the newest ones wait in a ring. Exclude writes a line as its slot is overwritten;
 * include writes nothing until endOfFile walks the ring.
 */
#include "filters/include_exclude_lines.h"

#include "engine/chunk_size.h"

namespace tessik {

TIncludeExcludeLinesFromStart::TIncludeExcludeLinesFromStart(std::unique_ptr<TFilter> next,
                                                             std::int32_t amount, bool include)
    : TProcessLines(std::move(next)), amount_(amount), include_(include) {}

void TIncludeExcludeLinesFromStart::processLine(std::string& output, std::string_view terminator) {
  if ((lineNumber <= amount_) != include_)
    return;
  output += lineText;
  output += terminator;
}

TIncludeExcludeLinesFromEnd::TIncludeExcludeLinesFromEnd(std::unique_ptr<TFilter> next,
                                                         std::int32_t amount, bool include)
    : TLinesWithBuffer(std::move(next), false, false),
      amount_(amount > 0 ? static_cast<std::size_t>(amount) : 0), include_(include) {}

void TIncludeExcludeLinesFromEnd::beginFile() {
  oldest_ = 0;
  held_ = 0;
  TLinesWithBuffer::beginFile();
}

void TIncludeExcludeLinesFromEnd::processLine(std::string& output, std::string_view terminator) {
  if (amount_ == 0) {
    if (!include_) {
      output += lineText;
      output += terminator;
    }
    return;
  }
  if (held_ < amount_) {
    // Filling: oldest_ stays 0 until the ring is full.
    if (held_ == ring_.size())
      ring_.emplace_back();
    std::string& slot = ring_[held_++];
    slot.assign(lineText);
    slot += terminator;
    return;
  }
  std::string& slot = ring_[oldest_];
  if (!include_)
    output += slot;
  slot.assign(lineText);
  slot += terminator;
  oldest_ = oldest_ + 1 == amount_ ? 0 : oldest_ + 1;
}

bool TIncludeExcludeLinesFromEnd::endOfFile(bool interrupted) {
  bool written = takeLastLine();
  if (include_) {
    piece_.clear();
    for (std::size_t n = 0; n < held_ && written; ++n) {
      // With amount_ 0 nothing is ever held, so the loop body never runs and the modulo never
      // divides by zero.
      piece_ += ring_[(oldest_ + n) % amount_];
      if (piece_.size() >= kPieceSize) {
        written = writeNext(piece_);
        piece_.clear();
      }
    }
    if (written && !piece_.empty())
      written = writeNext(piece_);
  }
  held_ = 0;
  oldest_ = 0;
  // Forwarded even after a failed write: the output end must still close and clean up its file.
  const bool forwarded = TProcessLines::endOfFile(interrupted);
  return written && forwarded;
}

} // namespace tessik
