#include "engine/positional_input.h"

#include "platform/file_system.h"
#include "platform/read_at.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace tessik {

TDescriptorInput::TDescriptorInput(int fd, std::uint64_t start, std::uint64_t size,
                                   std::string name)
    : fd_(fd), start_(start), size_(size), name_(std::move(name)) {}

std::size_t TDescriptorInput::readAt(std::uint64_t offset, char* buffer, std::size_t count) const {
  if (offset >= size_)
    return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
  std::size_t total = 0;
  while (total < count) {
    const ssize_t got = readBytesAt(fd_, buffer + total, count - total, start_ + offset + total);
    if (got < 0) {
      throw TFileError("Cannot read file " + name_ + ": " + systemReason(errno));
    }
    if (got == 0)
      break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

} // namespace tessik
