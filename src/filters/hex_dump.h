#pragma once

// The hexadecimal and decimal dumps of any input, 16 or 10 bytes to a line.

#include "engine/state_machine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessik {

/// A hexadecimal dump: each 16 input bytes become an 80-character line ended by CR LF, holding the
/// offset of its first byte (8 upper-case hex digits), the 16 bytes as hex pairs in four groups of
/// four, and the bytes themselves ('.' for those below 32). At the end of the input the line being
/// filled is written without a line end, blank where it is unfilled (all blank when the input is
/// a whole number of lines). Holds the line being filled, its column (`state`) and the offset
/// across chunks; beginFile resets them.
class THexDump : public TGenericStateMachine {
public:
  explicit THexDump(std::unique_ptr<TFilter> next, TTextMode mode = TTextMode::Windows);
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override;

  static constexpr std::size_t kHexLineWidth = 80;
  static constexpr int kHexBytesPerLine = 16;

protected:
  /// For a dump of `lineWidth` characters to a line.
  THexDump(std::unique_ptr<TFilter> next, std::size_t lineWidth, TTextMode mode);
  /// Starts every input with a blank line at offset 0.
  void resetDump();

  std::size_t lineWidth_;
  std::string dumpLine;
  std::uint64_t offset = 0;
  std::string buffer_;
  TTextSetting text_;
};

/// A decimal dump, as THexDump with 10 bytes per 64-character line: the offset as 10 decimal
/// digits, the bytes as 3-digit decimal values in two groups of five, then the bytes themselves.
class TDecimalDump : public THexDump {
public:
  explicit TDecimalDump(std::unique_ptr<TFilter> next, TTextMode mode = TTextMode::Windows);
  bool write(std::string_view chunk) override;

  static constexpr std::size_t kDecimalLineWidth = 64;
  static constexpr int kDecimalBytesPerLine = 10;
};

} // namespace tessik
