#include "platform/descriptor_limit.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tessik {

namespace {

constexpr rlim_t kWanted = 65536;
// The descriptors a run holds at most while its results wait in groups (about three a file).
constexpr int kTableGrown = 8192;

} // namespace

void raiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kWanted)
    return;
  // Nothing here waits with select(), whose sets end at 1024 descriptors.
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kWanted : std::min(limit.rlim_max, kWanted);
  ::setrlimit(RLIMIT_NOFILE, &limit);
  // The table of descriptors grows by doubling, and while several threads share it each growth
  // waits for every thread to leave the old table (tens of milliseconds): a run's threads
  // stalled each time. Grown now, while the process has one thread, it never grows in a run.
  const int top = static_cast<int>(std::min<std::size_t>(descriptorLimit(), kTableGrown)) - 1;
  const int any = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (any < 0)
    return;
  const int reserved = ::fcntl(any, F_DUPFD_CLOEXEC, top);
  if (reserved >= 0)
    ::close(reserved);
  ::close(any);
}

std::size_t descriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
    return 1024;
  // An unlimited soft limit is reported as kWanted, so callers get a finite count.
  return limit.rlim_cur == RLIM_INFINITY ? kWanted : static_cast<std::size_t>(limit.rlim_cur);
}

} // namespace tessik
