#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace tessik {

/// One pread of up to `count` bytes at `offset`, tried again after a signal (EINTR): the bytes
/// read (0 at the end), or -1 with errno set.
ssize_t readBytesAt(int fd, char* buffer, std::size_t count, std::uint64_t offset);

} // namespace tessik
