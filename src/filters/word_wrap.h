#pragma once

#include "engine/utf8_carry.h"
#include "filters/backspace_filters.h"

#include <array>
#include <string>
#include <string_view>

namespace tessik {

/// Breaks a line with the text mode's line break (CR LF in Windows text) when its next character
/// would pass `wrapWidth` columns: after the last space or one of "!,-.:;" in it (the break
/// character ends the written line), or before that character when there is none, as `fold -s`
/// breaks at blanks. A line that fits is never broken and existing line ends are kept, so wrapping
/// wrapped text changes nothing. In Windows text a character is a byte; in UTF-8 text widths are
/// columns as a terminal shows them (two for East Asian wide characters, none for combining marks,
/// which stay with their letter); a backspace goes one column back, and a tab counts one column.
/// Holds the current output line in `pending` across chunks; beginFile empties it and endOfFile
/// writes it.
class TWordWrap : public TResolveBackspaces {
public:
  TWordWrap(std::unique_ptr<TFilter> next, std::int32_t wrapWidth,
            TTextMode mode = TTextMode::Windows);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override;

private:
  void wrap(std::string_view text);
  void breakBefore(std::size_t width);
  void wrapPiece(const char* p, const char* end, bool endsLine);

  std::size_t wrapWidth_;
  std::array<bool, 256> breakChar_{};
  TTextSetting text_;
  TUtf8Carry carry_{TUtf8Carry::Boundary::Character};
  std::size_t columns_ = 0; ///< where the cursor stands after `pending`
};

} // namespace tessik
