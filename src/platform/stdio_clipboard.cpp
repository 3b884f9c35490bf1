/*
 * Serves the clipboard calls from two file descriptors: the first readText() drains the input to
 * its end and keeps it for later calls, while putText() writes straight through.
 */
#include "platform/stdio_clipboard.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tessik {

TStdioClipboard::TStdioClipboard(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd) {}

std::string TStdioClipboard::readText() {
  std::lock_guard guard(lock_);
  if (!read_) {
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(inputFd_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        throw TClipboardError(std::string("Cannot read standard input: ") + std::strerror(errno));
      if (got == 0)
        break;
      input_.append(buffer, static_cast<std::size_t>(got));
    }
    // Set after end of input, so a later call returns the kept text instead of reading the
    // descriptor again.
    read_ = true;
  }
  return input_;
}

void TStdioClipboard::putText(std::string_view text) {
  std::lock_guard guard(lock_);
  while (!text.empty()) {
    const ssize_t written = ::write(outputFd_, text.data(), text.size());
    if (written < 0 && errno == EINTR)
      continue;
    // A write that takes nothing sets no errno, so EIO names the cause.
    if (written <= 0)
      throw TClipboardError(std::string("Cannot write standard output: ") +
                            std::strerror(written < 0 ? errno : EIO));
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

} // namespace tessik
