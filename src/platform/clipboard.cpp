/*
 * Holds the program's current clipboard and lets another replace it while references already given
 * out stay valid. The lock here covers only the swap and the lookup; TMemoryClipboard guards its
 * text with a lock of its own.
 */
#include "platform/clipboard.h"

#include <vector>

namespace tessik {

namespace {

struct Installed {
  std::mutex lock;
  std::unique_ptr<TClipboard> owned = std::make_unique<TMemoryClipboard>();
  // Installed clipboards are never freed while the program runs: a run may still hold one.
  std::vector<std::unique_ptr<TClipboard>> retired;
};

Installed& installed() {
  static Installed instance;
  return instance;
}

} // namespace

std::string_view upToFirstNul(std::string_view text) {
  // Without a NUL, find gives npos and substr keeps the whole text.
  return text.substr(0, text.find('\0'));
}

std::string TMemoryClipboard::readText() {
  std::lock_guard guard(lock_);
  return text_;
}

void TMemoryClipboard::putText(std::string_view text) {
  std::lock_guard guard(lock_);
  text_ = upToFirstNul(text);
}

TClipboard& systemClipboard() {
  Installed& state = installed();
  std::lock_guard guard(state.lock);
  return *state.owned;
}

void installSystemClipboard(std::unique_ptr<TClipboard> clipboard) {
  Installed& state = installed();
  std::lock_guard guard(state.lock);
  // Must precede the assignment, which would otherwise destroy the old clipboard.
  state.retired.push_back(std::move(state.owned));
  state.owned = std::move(clipboard);
}

} // namespace tessik
