/*
 * Drains a view into a descriptor, cutting off what each write() took: 3 bytes taken out of 10
 * leave 7 for the next turn.
 */
#include "platform/write_all.h"

#include <cerrno>
#include <unistd.h>

namespace tessik {

bool writeAll(int fd, std::string_view data, int& error) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      error = errno;
      return false;
    }
    if (written == 0) {
      error = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

} // namespace tessik
