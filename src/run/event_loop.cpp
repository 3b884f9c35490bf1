#include "run/event_loop.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tessik {

TEventLoop::TEventLoop()
    : owner_(std::this_thread::get_id()), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TEventLoop::~TEventLoop() {
  if (wakeFd_ >= 0)
    ::close(wakeFd_);
}

void TEventLoop::post(Task task) {
  {
    const TLock lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
}

TDisplayThread::TimerId TEventLoop::postAfter(std::chrono::milliseconds delay, Task task) {
  const TimerId id = ++lastTimer_;
  timers_.emplace(std::chrono::steady_clock::now() + delay, Timer{id, std::move(task)});
  return id;
}

void TEventLoop::cancelTimer(TimerId timer) {
  std::erase_if(timers_, [timer](const auto& due) { return due.second.id == timer; });
}

void TEventLoop::watch(int fd, Task onReadable) {
  watched_.push_back(Watched{fd, std::move(onReadable)});
}

void TEventLoop::quit() {
  {
    const TLock lock(mutex_);
    quitting_ = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
}

void TEventLoop::runDueTimers() {
  const auto now = std::chrono::steady_clock::now();
  while (!timers_.empty() && timers_.begin()->first <= now) {
    Task task = std::move(timers_.begin()->second.task);
    timers_.erase(timers_.begin());
    task();
  }
}

bool TEventLoop::waitForWork() {
  {
    const TLock lock(mutex_);
    if (quitting_)
      return false;
    if (!tasks_.empty())
      return true;
  }
  int timeout = -1;
  if (!timers_.empty()) {
    const auto left = timers_.begin()->first - std::chrono::steady_clock::now();
    // Rounded up, so that a timer is never woken for before it is due.
    timeout = left <= std::chrono::steady_clock::duration::zero()
                  ? 0
                  : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }
  std::vector<pollfd> fds;
  fds.reserve(watched_.size() + 1);
  fds.push_back(pollfd{wakeFd_, POLLIN, 0});
  for (const Watched& each : watched_)
    fds.push_back(pollfd{each.fd, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
    return false;
  if (fds[0].revents & POLLIN) {
    std::uint64_t count;
    [[maybe_unused]] const ssize_t ignored = ::read(wakeFd_, &count, sizeof count);
  }
  // Copied first: a reader may watch another descriptor.
  std::vector<Task> readers;
  for (std::size_t i = 1; i < fds.size(); ++i) {
    if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
      readers.push_back(watched_[i - 1].onReadable);
  }
  for (Task& reader : readers)
    reader();
  return true;
}

void TEventLoop::exec() {
  while (waitForWork()) {
    runDueTimers();
    // Only what was posted so far: tasks posted by these run on the next turn, after the timers.
    std::deque<Task> batch;
    {
      const TLock lock(mutex_);
      batch.swap(tasks_);
    }
    while (!batch.empty()) {
      Task task = std::move(batch.front());
      batch.pop_front();
      task();
      const TLock lock(mutex_);
      if (quitting_) {
        // What was not carried out yet waits for the next exec, in its order.
        tasks_.insert(tasks_.begin(), std::make_move_iterator(batch.begin()),
                      std::make_move_iterator(batch.end()));
        break;
      }
    }
  }
  // Ready for another exec: a program may run its loop more than once.
  const TLock lock(mutex_);
  quitting_ = false;
}

} // namespace tessik
