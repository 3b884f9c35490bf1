#include "platform/read_at.h"

#include <cerrno>
#include <unistd.h>

namespace tessik {

ssize_t readBytesAt(int fd, char* buffer, std::size_t count, std::uint64_t offset) {
  ssize_t got;
  do
    got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
  while (got < 0 && errno == EINTR);
  return got;
}

} // namespace tessik
