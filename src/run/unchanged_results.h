#pragma once

#include "engine/filter.h"
#include "platform/file_system.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// Stands in front of a file output that replaces its inputs in place and holds each result back
/// while it is the file it was read from, byte for byte: a result that comes out the same never
/// reaches the output, so the file is left as it is (the same file, links and times, no backup,
/// nothing recorded for undo, no rename and no flush), counts as processed and tells so
/// (leftUnchanged). At the first difference the output is opened and given the original's bytes
/// up to there, read again from the file, then the rest as it comes. Only the file the input end
/// opened (setInputFile) is compared, found again by its identity: an output under another name
/// (a split's later pieces, a merge's file) passes as it comes. Holds the place reached in the
/// original across chunks; setInputName starts afresh.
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
  bool leftUnchanged() override { return unchanged_; }

private:
  /// The original, open for reading at offsets; -1 when it is not the file read.
  int openOriginal() const;
  /// Reads the next piece of the original into before_; false at its end or on an error.
  bool readBefore();
  /// The result differs: opens the output and writes the original's matched bytes, then `rest`.
  bool release(std::string_view rest);
  void closeOriginal();

  std::string path_;
  std::string realPath_;
  std::optional<TFileInfo> read_; ///< the file the input end opened, when it said
  bool unchanged_ = false;
  std::string outputName_;
  int fd_ = -1;
  bool holding_ = false;
  bool failed_ = false;       ///< the original could not be read again: the input fails
  int readFd_ = -1;           ///< the input end's descriptor of the file read, or -1
  std::string_view start_;    ///< what the input end read of it before the chain, if anything
  bool startIsWhole_ = false; ///< ... and that is all of it
  std::uint64_t matched_ = 0; ///< bytes of the result that equal the original's start
  std::uint64_t readAt_ = 0;  ///< where the next piece of the original starts
  std::string_view piece_;    ///< the piece of the original being compared
  std::size_t at_ = 0;        ///< how much of it is compared
  std::vector<char> before_;  ///< where pieces past the start are read (made when needed, kept)
  std::vector<char> block_;   ///< for reading the matched start again (made when needed, kept)
};

/// Puts a TLeaveUnchanged in front of the last filter of the chain that starts at `head`.
void leaveUnchangedResults(TFilter& head);

} // namespace tessik
