#pragma once

#include "platform/clipboard.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessik {

/// A clipboard that could not be read or written; what() names the cause for the user.
class TClipboardError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The programs that reach the desktop's clipboard: wl-paste and wl-copy on Wayland, xclip or
/// xsel on X11.
struct TClipboardTools {
  std::vector<std::string> paste; ///< program and arguments that print the clipboard's text
  std::vector<std::string> copy;  ///< program and arguments that take the new text on input
};

/// Picks the tools for the session described by `getEnv` (WAYLAND_DISPLAY, DISPLAY, PATH), or
/// explains in `problem` what is missing.
std::optional<TClipboardTools>
chooseClipboardTools(const std::function<const char*(const char*)>& getEnv, std::string& problem);

/// The desktop clipboard through its command-line tools, run directly (no shell) with the text on
/// a pipe. The tools are chosen on first use; a session without them makes every call throw
/// TClipboardError naming what is missing.
class TDesktopClipboard : public TClipboard {
public:
  TDesktopClipboard() = default;
  explicit TDesktopClipboard(TClipboardTools tools) : tools_(std::move(tools)) {}

  std::string readText() override;
  void putText(std::string_view text) override;

private:
  const TClipboardTools& tools();

  std::mutex lock_;
  std::optional<TClipboardTools> tools_;
};

} // namespace tessik
