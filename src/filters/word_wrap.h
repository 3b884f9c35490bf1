#pragma once

#include "filters/backspace_filters.h"

#include <array>
#include <string>
#include <string_view>

namespace tessik {

/// Breaks a line with CR LF as soon as it holds `wrapWidth` bytes (so also one of exactly that
/// length, before its own line end): after the last space or one of "!,-.:;" in it (the break
/// character ends the written line), or after `wrapWidth` bytes when there is none. Existing line
/// ends are kept. Holds the current output line in `pending` across chunks; beginFile empties it
/// and endOfFile writes it.
class TWordWrap : public TResolveBackspaces {
public:
  TWordWrap(std::unique_ptr<TFilter> next, std::int32_t wrapWidth);

  bool write(std::string_view chunk) override;

private:
  std::size_t wrapWidth_;
  std::array<bool, 256> breakChar_{};
};

} // namespace tessik
