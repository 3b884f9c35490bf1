#pragma once

#include <cstddef>
#include <string>

namespace tessik {

/// Makes room for `size` bytes in `buffer` and returns its start. The buffer only ever grows, so
/// a filter that writes each chunk through the pointer allocates nothing once it has seen its
/// largest chunk; it passes on just the part it filled.
inline char* outputRoom(std::string& buffer, std::size_t size) {
  if (buffer.size() < size)
    buffer.resize(size);
  return buffer.data();
}

} // namespace tessik
