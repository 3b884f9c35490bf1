#pragma once

#include "platform/clipboard.h"

#include <mutex>
#include <stdexcept>

namespace tessik {

/// The clipboard of a program in a pipe: reading gives everything on standard input (read once,
/// when first asked for), putting writes the text to standard output. Failures throw
/// TClipboardError.
class TStdioClipboard : public TClipboard {
public:
  explicit TStdioClipboard(int inputFd = 0, int outputFd = 1);

  std::string readText() override;
  void putText(std::string_view text) override;

private:
  std::mutex lock_;
  int inputFd_;
  int outputFd_;
  bool read_ = false;
  std::string input_;
};

/// A clipboard that could not be read or written; what() names the cause for the user.
class TClipboardError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace tessik
