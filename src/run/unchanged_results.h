#pragma once

#include "engine/filter.h"

#include <cstdint>
#include <string>

namespace tessik {

/// Stands in front of a file output that replaces its inputs in place and holds each result back
/// while it is the file it was read from, byte for byte: a result that comes out the same never
/// reaches the output, so the file is left as it is (the same file and times, no backup, nothing
/// recorded for undo) and counts as processed. At the first difference the output is opened and
/// given the original's bytes up to there, read again from the file, then the rest as it comes.
/// An output under another name than the input's (a split's later pieces) passes as it comes.
/// Holds the place reached in the original across chunks; setInputName starts afresh.
class TLeaveUnchanged : public TFilter {
public:
  static constexpr std::size_t kReadSize = 65536;

  explicit TLeaveUnchanged(std::unique_ptr<TFilter> next);
  ~TLeaveUnchanged() override;

  void setInputName(std::string_view path) override;
  void setInputFile(const TOpenedInput& input) override;
  void openOutput(std::string_view name) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

private:
  /// Reads the next piece of the original into before_; false at its end or on an error.
  bool readBefore();
  /// The result differs: opens the output and writes the original's matched bytes, then `rest`.
  bool release(std::string_view rest);
  void closeOriginal();

  std::string path_;
  std::string realPath_;
  std::string outputName_;
  int fd_ = -1;
  bool holding_ = false;
  bool failed_ = false;       ///< the original could not be read again: the input fails
  std::uint64_t matched_ = 0; ///< bytes of the result that equal the original's start
  std::string before_;        ///< the piece of the original being compared
  std::size_t at_ = 0;        ///< how much of before_ is compared
};

/// Puts a TLeaveUnchanged in front of the last filter of the chain that starts at `head`.
void leaveUnchangedResults(TFilter& head);

} // namespace tessik
