#pragma once

#include "engine/utf8_carry.h"
#include "filters/backspace_filters.h"

#include <array>
#include <string>
#include <string_view>

namespace tessik {

/// Breaks a line with the text mode's line break (CR LF in Windows text) as soon as it holds
/// `wrapWidth` characters (so also one of exactly that length, before its own line end): after the
/// last space or one of "!,-.:;" in it (the break character ends the written line), or after
/// `wrapWidth` characters when there is none. Existing line ends are kept. In Windows text a
/// character is a byte; in UTF-8 text widths are columns as a terminal shows them (two for East
/// Asian wide characters, none for combining marks, which stay with their letter), and a wide
/// character that would overrun the width starts the next line. Holds the current output line in
/// `pending` across chunks; beginFile empties it and endOfFile writes it.
class TWordWrap : public TResolveBackspaces {
public:
  TWordWrap(std::unique_ptr<TFilter> next, std::int32_t wrapWidth,
            TTextMode mode = TTextMode::Windows);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override;

private:
  void writeUtf8(std::string_view text);
  /// Writes the part of `pending` up to its last break character and a line break.
  void wrapPending();

  std::size_t wrapWidth_;
  std::array<bool, 256> breakChar_{};
  TTextSetting text_;
  TUtf8Carry carry_{TUtf8Carry::Boundary::Character};
  std::size_t columns_ = 0;
  bool full_ = false;
};

} // namespace tessik
