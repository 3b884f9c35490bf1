#include "platform/file_stamp.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <time.h>

namespace tessik {

TFileStamp TFileStamp::of(const struct stat& st) {
  TFileStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  return stamp;
}

std::optional<TFileStamp> TFileStamp::of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  return of(st);
}

namespace {

std::chrono::nanoseconds sinceEpoch(const timespec& time) {
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

} // namespace

bool TFileStamp::tellsLaterWritesApart() const {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
    return true;
  const auto ahead = sinceEpoch(modified) - sinceEpoch(now);
  // Far ahead, the stamp comes from another clock (a server's, or set by hand): no wait helps.
  return ahead < std::chrono::nanoseconds(0) || ahead > std::chrono::seconds(1);
}

void TFileStamp::awaitClockTick() {
  timespec tick{};
  if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0)
    return;
  std::this_thread::sleep_for(
      std::min<std::chrono::nanoseconds>(sinceEpoch(tick), std::chrono::milliseconds(20)));
}

std::optional<TFileStamp> TFileStamp::of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return std::nullopt;
  return of(st);
}

} // namespace tessik
