/*
 * Lifts the soft limit on open files towards kWanted, bounded by the hard limit, and reports the
 * limit now in force.
 */
#include "platform/descriptor_limit.h"

#include <algorithm>
#include <sys/resource.h>

namespace tessik {

namespace {

constexpr rlim_t kWanted = 65536;

} // namespace

void raiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kWanted)
    return;
  // Nothing here waits with select(), whose sets end at 1024 descriptors.
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kWanted : std::min(limit.rlim_max, kWanted);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

std::size_t descriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
    return 1024;
  // An unlimited soft limit is reported as kWanted, so callers get a finite count.
  return limit.rlim_cur == RLIM_INFINITY ? kWanted : static_cast<std::size_t>(limit.rlim_cur);
}

} // namespace tessik
