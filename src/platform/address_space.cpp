#include "platform/address_space.h"

#include <cstdio>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tessik {

namespace {

std::optional<std::uint64_t> addressSpaceLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

// What the process has mapped now, from /proc/self/statm (its first field, in pages).
std::uint64_t mappedNow() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm)
    return 0;
  unsigned long long pages = 0;
  const int read = std::fscanf(statm, "%llu", &pages);
  std::fclose(statm);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  return read == 1 && pageSize > 0 ? pages * static_cast<std::uint64_t>(pageSize) : 0;
}

} // namespace

void setMemoryPolicy() {
  if (!addressSpaceLimit()) {
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return;
  }
  ::mallopt(M_ARENA_MAX, 1);
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0)
    return;
  if (::pthread_attr_setstacksize(&attributes, kLimitedStack) == 0)
    ::pthread_setattr_default_np(&attributes);
  ::pthread_attr_destroy(&attributes);
}

std::optional<std::uint64_t> addressSpaceLeft() {
  const std::optional<std::uint64_t> limit = addressSpaceLimit();
  if (!limit)
    return std::nullopt;
  const std::uint64_t mapped = mappedNow();
  return mapped < *limit ? *limit - mapped : 0;
}

} // namespace tessik
