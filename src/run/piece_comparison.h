#pragma once

#include "engine/filter.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>

namespace tessik {

/// What a dry run lists of a file converted in pieces (a large file on several threads): each
/// piece is compared with its part of the original on the thread that converted it, and the
/// counts add up. The changed lines are counted piece by piece, so a file gives the same count
/// whatever the number of jobs.
class TPieceComparison : public TPieceObserver {
public:
  void convertedPiece(const TPositionalInput& input, std::uint64_t start, std::uint64_t end,
                      std::string_view converted) override;
  /// Once every piece has been converted.
  void finish();

  bool differs() const { return differs_; }
  /// A NUL near the start of the result makes it binary, as the comparison of whole files has it.
  bool binary() const { return binary_; }
  std::uint64_t sizeBefore() const { return sizeBefore_; }
  std::uint64_t sizeAfter() const { return sizeAfter_; }
  std::uint64_t changedLines() const { return changedLines_; }

private:
  struct TCompared {
    std::uint64_t before = 0, after = 0;
    bool differs = false;
    bool nulNearStart = false;
    std::uint64_t changedLines = 0;
  };
  std::mutex mutex_;
  std::map<std::uint64_t, TCompared> pieces_; // by where they start
  bool differs_ = false;
  bool binary_ = false;
  std::uint64_t sizeBefore_ = 0, sizeAfter_ = 0, changedLines_ = 0;
};

} // namespace tessik
