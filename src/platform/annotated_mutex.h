#pragma once

#include "platform/thread_annotations.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tessik {

/// A mutex the thread-safety analysis knows: fields it guards say TSK_GUARDED_BY(it), functions
/// that need it TSK_REQUIRES(it).
class TSK_CAPABILITY("mutex") TMutex {
public:
  void lock() TSK_ACQUIRE() { mutex_.lock(); }
  void unlock() TSK_RELEASE() { mutex_.unlock(); }

private:
  friend class TCondition;
  std::mutex mutex_;
};

/// Holds a mutex from construction to destruction.
class TSK_SCOPED_CAPABILITY TLock {
public:
  explicit TLock(TMutex& mutex) TSK_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~TLock() TSK_RELEASE() { mutex_.unlock(); }
  TLock(const TLock&) = delete;
  TLock& operator=(const TLock&) = delete;

private:
  TMutex& mutex_;
};

/// A condition variable over a TMutex. Each wait names what it waits for (a predicate, called
/// with the mutex held) and returns with the mutex held again.
class TCondition {
public:
  template <typename Done> void wait(TMutex& mutex, Done done) TSK_REQUIRES(mutex) {
    std::unique_lock<std::mutex> lock(mutex.mutex_, std::adopt_lock);
    condition_.wait(lock, done);
    lock.release();
  }
  /// False when `timeout` passed first.
  template <typename Rep, typename Period, typename Done>
  bool waitFor(TMutex& mutex, std::chrono::duration<Rep, Period> timeout, Done done)
      TSK_REQUIRES(mutex) {
    std::unique_lock<std::mutex> lock(mutex.mutex_, std::adopt_lock);
    const bool met = condition_.wait_for(lock, timeout, done);
    lock.release();
    return met;
  }
  void notifyOne() { condition_.notify_one(); }
  void notifyAll() { condition_.notify_all(); }

private:
  std::condition_variable condition_;
};

} // namespace tessik
