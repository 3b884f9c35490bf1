#pragma once

#include "engine/positional_input.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace tessik {

/// Where writeLinesLastFirst writes, and when it stops early.
struct TLastFirstOutput {
  /// Takes the next piece of the result; false stops.
  std::function<bool(std::string_view)> write;
  /// Asked between pieces: true stops (a cancelled run). Null: never.
  std::function<bool()> stop;
};

/// Writes the lines of `input`'s bytes [begin, end) last first, each with its own line end (LF,
/// CR LF or a lone CR, cut as TProcessLines cuts them). A last line without a line end takes the
/// line end of the line before it, so no two lines are glued together; a single line without one
/// stays as it is. The input is read backwards `window` bytes at a time, and a line longer than
/// that is found by scanning and passed on front to back, so what is held does not grow with the
/// input. False when a write fails or `stop` says so. Throws what readAt throws.
bool writeLinesLastFirst(const TPositionalInput& input, std::uint64_t begin, std::uint64_t end,
                         const TLastFirstOutput& output, std::size_t window = std::size_t{1} << 20);

} // namespace tessik
