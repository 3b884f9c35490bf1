#pragma once

#include "platform/thread_annotations.h"

#include <atomic>
#include <cassert>
#include <thread>

namespace tessik {

/// One thread's part in an object that several threads use, as a capability the analysis checks
/// like a lock: fields only that thread touches are TSK_GUARDED_BY the role, functions only it
/// calls TSK_REQUIRES it. The thread takes up the role once (take); a function reached from
/// several threads asks isMine() and, on the role's thread, assertMine().
class TSK_CAPABILITY("role") TThreadRole {
public:
  /// The calling thread has the role from now on.
  void take() { owner_.store(std::this_thread::get_id()); }
  bool isMine() const { return owner_.load() == std::this_thread::get_id(); }
  /// Tells the analysis that the calling thread has the role (checked in debug builds).
  void assertMine() const TSK_ASSERT_CAPABILITY(this) {
    assert(isMine() && "on the role's thread");
  }

private:
  std::atomic<std::thread::id> owner_{};
};

} // namespace tessik
