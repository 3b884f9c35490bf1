#pragma once

#include "engine/process_lines.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// Finds every UU- (or XX-) encoded block of the text ("begin" line, data lines, "end" or a
/// zero-length line) and writes only the decoded bytes; every line outside a block is dropped.
/// Problems are reported with the line number ("UUDecode: Line 12 - ...") and decoding goes on.
/// UU takes a space as well as '`' for zero, as the first uuencode wrote it, and reads lines
/// whose trailing spaces mail has stripped as if they were there: a short line without '`' has
/// zeros for its missing characters, and an empty line before the end (or the end of the
/// input) is the zero-length line; an empty line followed by more data is reported.
///
/// Holds across chunks: the line being collected and where the decoder stands (looking for a
/// header, inside a block, after an end). beginFile resets both; endOfFile decodes a last line
/// without a line break and then reports a missing header or a block left open.
class TUUDecode : public TProcessLines {
public:
  /// `uu` selects the UU alphabet and tag "UU"; false selects XX.
  TUUDecode(std::unique_ptr<TFilter> next, bool uu);

  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  /// Prefixes the text with the tag and the current line number.
  void reportError(std::string_view text) override;

  /// The name taken from the last accepted "begin" line (informational only).
  const std::string& fileName() const { return fileName_; }

protected:
  void processLine(std::string& output, std::string_view terminator) override;

private:
  enum class TBlockState { SeekingHeader, InBody, AfterEnd };

  bool parseHeader();
  void reportAtLine(std::int64_t line, std::string_view text);
  void decodeLine(std::string& output);
  unsigned groupValue(unsigned char c);

  std::string_view alphabet_;
  std::string_view tag_;
  std::array<signed char, 256> values_{};
  std::string fileName_;
  TBlockState blockState_ = TBlockState::SeekingHeader;
  std::string message_;
  /// Empty lines inside a block not yet known to be errors.
  std::vector<std::int64_t> heldBlankLines_;
};

} // namespace tessik
