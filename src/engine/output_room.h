#pragma once

#include <cstddef>
#include <string>

namespace tessik {

/// The most output a filter builds before passing it on: a filter whose output can be far larger
/// than its input (padding lines to a wide width, tabs to many spaces) passes it on in pieces of
/// about this size, so its memory stays near one chunk's worth whatever the width.
inline constexpr std::size_t kOutputPieceSize = std::size_t{1} << 20;

/// Makes room for `size` bytes in `buffer` and returns its start. The buffer only ever grows, so
/// a filter that writes each chunk through the pointer allocates nothing once it has seen its
/// largest chunk; it passes on just the part it filled.
inline char* outputRoom(std::string& buffer, std::size_t size) {
  if (buffer.size() < size)
    buffer.resize(size);
  return buffer.data();
}

} // namespace tessik
