#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tessik {

/// The text clipboard as the clipboard ends use it. A text clipboard holds NUL-terminated text:
/// reading gives the text up to its first NUL, and a NUL in text put on it ends that text.
/// Implementations may be called from a run's worker thread.
class TClipboard {
public:
  virtual ~TClipboard() = default;

  /// The clipboard's text; empty when it holds none.
  virtual std::string readText() = 0;
  /// Empties the clipboard and puts `text` on it.
  virtual void putText(std::string_view text) = 0;
};

/// A clipboard in memory, for tests and for programs without a desktop.
class TMemoryClipboard : public TClipboard {
public:
  std::string readText() override;
  void putText(std::string_view text) override;

private:
  std::mutex lock_;
  std::string text_;
};

/// The clipboard the program uses; an in-memory one until another is installed.
TClipboard& systemClipboard();
/// Makes `clipboard` the program's clipboard from now on.
void installSystemClipboard(std::unique_ptr<TClipboard> clipboard);

/// `text` up to its first NUL.
std::string_view upToFirstNul(std::string_view text);

} // namespace tessik
