#include "run/spill_file.h"

#include "platform/read_at.h"
#include "platform/write_all.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace tessik {

TSpillFile::~TSpillFile() {
  if (file_)
    std::fclose(file_);
}

bool TSpillFile::append(std::string_view text) {
  if (!file_)
    file_ = std::tmpfile();
  if (!file_)
    return false;
  const int fd = ::fileno(file_);
  int error = 0;
  if (::lseek(fd, static_cast<off_t>(size_), SEEK_SET) >= 0 && writeAll(fd, text, error)) {
    size_ += text.size();
    return true;
  }
  // What part of it was written is no part of the file.
  [[maybe_unused]] const int ignored = ::ftruncate(fd, static_cast<off_t>(size_));
  return false;
}

bool TSpillFile::drain(const std::function<void(std::string_view)>& sink, int& error) {
  if (size_ == 0)
    return true;
  const int fd = ::fileno(file_);
  std::string block(1 << 16, '\0');
  std::uint64_t at = 0;
  bool ok = true;
  while (at < size_) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size_ - at));
    const ssize_t got = readBytesAt(fd, block.data(), wanted, at);
    if (got <= 0) {
      error = got < 0 ? errno : EIO;
      ok = false;
      break;
    }
    sink(std::string_view(block.data(), static_cast<std::size_t>(got)));
    at += static_cast<std::uint64_t>(got);
  }
  size_ = 0;
  [[maybe_unused]] const int ignored = ::ftruncate(fd, 0);
  return ok;
}

} // namespace tessik
