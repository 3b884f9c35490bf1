#pragma once

#include "platform/annotated_mutex.h"
#include "run/display_thread.h"

#include <deque>
#include <map>
#include <thread>
#include <vector>

namespace tessik {

/// A display thread of the program's own: the thread that constructs it runs `exec`, which
/// carries out the posted tasks, the timers that are due and the readers of the watched file
/// descriptors until `quit`. It sleeps in poll(2) until one of them has something: nothing is
/// looked at on a fixed beat.
class TEventLoop : public TDisplayThread {
public:
  TEventLoop();
  ~TEventLoop() override;
  TEventLoop(const TEventLoop&) = delete;
  TEventLoop& operator=(const TEventLoop&) = delete;

  void post(Task task) override TSK_EXCLUDES(mutex_);
  TimerId postAfter(std::chrono::milliseconds delay, Task task) override;
  void cancelTimer(TimerId timer) override;
  bool isCurrent() const override { return std::this_thread::get_id() == owner_; }

  /// On the loop's thread: `onReadable` runs there whenever `fd` can be read.
  void watch(int fd, Task onReadable);
  /// Carries out what comes until `quit`; returns at once when quit was called before.
  void exec() TSK_EXCLUDES(mutex_);
  /// From any thread: `exec` returns once the task under way has ended.
  void quit() TSK_EXCLUDES(mutex_);

private:
  /// Waits for a task, a timer, a watched descriptor or the end; false once quit.
  bool waitForWork() TSK_EXCLUDES(mutex_);
  void runDueTimers();

  const std::thread::id owner_;
  int wakeFd_ = -1; // an eventfd: a post or a quit from another thread
  TMutex mutex_;
  std::deque<Task> tasks_ TSK_GUARDED_BY(mutex_);
  bool quitting_ TSK_GUARDED_BY(mutex_) = false;
  // The loop's thread alone.
  struct Timer {
    TimerId id;
    Task task;
  };
  std::multimap<std::chrono::steady_clock::time_point, Timer> timers_;
  TimerId lastTimer_ = 0;
  struct Watched {
    int fd;
    Task onReadable;
  };
  std::vector<Watched> watched_;
};

} // namespace tessik
