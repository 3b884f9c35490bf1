#pragma once

#include <cstddef>

namespace tessik {

/// How much the ends read at a time: the size of the chunks a chain is fed.
inline constexpr std::size_t kChunkSize = 16384;

/// How far a filter that writes out held text (a list, a ring of lines) lets a piece grow before
/// it passes it on: large enough that the chain below sees few writes, small enough to stay in
/// the cache. (kOutputPieceSize in output_room.h bounds what one chunk's output may grow to.)
inline constexpr std::size_t kPieceSize = std::size_t{1} << 16;

} // namespace tessik
