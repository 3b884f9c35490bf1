#include "run/piece_comparison.h"

#include "engine/positional_input.h"
#include "run/stream_diff.h"

#include <algorithm>
#include <string>

namespace tessik {

namespace {

// As the comparison of whole files: a NUL this near the start makes a file binary.
constexpr std::size_t kBinaryProbe = 32768;

} // namespace

void TPieceComparison::convertedPiece(const TPositionalInput& input, std::uint64_t start,
                                      std::uint64_t end, std::string_view converted) {
  thread_local std::string before;
  before.resize(static_cast<std::size_t>(end - start));
  before.resize(input.readAt(start, before.data(), before.size()));
  bool given = false;
  TStreamDiff diff(
      std::string(),
      [&given](std::string& buffer) {
        if (!given)
          buffer += before;
        given = true;
        return false;
      },
      [](std::string_view) {});
  diff.writeDiff = false;
  diff.addAfter(converted);
  diff.finish();
  TCompared compared{before.size(), converted.size(), diff.differs(), false, diff.changedLines()};
  if (start == 0)
    compared.nulNearStart = converted.substr(0, kBinaryProbe).find('\0') != std::string_view::npos;
  const std::lock_guard lock(mutex_);
  pieces_[start] = compared;
}

void TPieceComparison::finish() {
  const std::lock_guard lock(mutex_);
  for (const auto& [start, piece] : pieces_) {
    sizeBefore_ += piece.before;
    sizeAfter_ += piece.after;
    differs_ = differs_ || piece.differs;
    changedLines_ += piece.changedLines;
    binary_ = binary_ || piece.nulNearStart;
  }
  differs_ = differs_ || sizeBefore_ != sizeAfter_;
  pieces_.clear();
}

} // namespace tessik
