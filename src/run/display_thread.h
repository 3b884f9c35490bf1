#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tessik {

/// The thread that owns a program's displays, as its runs reach it: what a run hands over is
/// carried out there, one task at a time, in the order handed. The command line's is an
/// `TEventLoop`; the window's goes through its toolkit's event loop.
class TDisplayThread {
public:
  using Task = std::function<void()>;
  using TimerId = std::uint64_t;

  virtual ~TDisplayThread() = default;

  /// From any thread: `task` runs on the display thread after everything posted before it.
  virtual void post(Task task) = 0;
  /// On the display thread: `task` runs there once `delay` has passed, unless cancelled first.
  virtual TimerId postAfter(std::chrono::milliseconds delay, Task task) = 0;
  /// On the display thread: the timer does not fire (nothing when it has fired already).
  virtual void cancelTimer(TimerId timer) = 0;
  /// True on the display thread itself.
  virtual bool isCurrent() const = 0;
};

} // namespace tessik
