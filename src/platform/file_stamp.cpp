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
  // Until the clock shows a later time than now: its next tick comes within one tick's length,
  // often much sooner (a run started just after its files were written waits a fraction of it).
  timespec start{};
  timespec tick{};
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &start) != 0 ||
      ::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0)
    return;
  const std::chrono::nanoseconds tickLength =
      std::min<std::chrono::nanoseconds>(sinceEpoch(tick), std::chrono::milliseconds(20));
  const auto giveUp = std::chrono::steady_clock::now() + 2 * tickLength;
  for (;;) {
    timespec coarse{};
    timespec fine{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &coarse) != 0 ||
        ::clock_gettime(CLOCK_REALTIME, &fine) != 0 || sinceEpoch(coarse) > sinceEpoch(start) ||
        std::chrono::steady_clock::now() >= giveUp)
      return;
    // The coarse clock shows the time of its last tick; the next one is due a tick after it.
    const auto due = sinceEpoch(coarse) + tickLength - sinceEpoch(fine);
    std::this_thread::sleep_for(
        std::clamp<std::chrono::nanoseconds>(due, std::chrono::microseconds(50), tickLength) +
        std::chrono::microseconds(20));
  }
}

std::optional<TFileStamp> TFileStamp::of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return std::nullopt;
  return of(st);
}

} // namespace tessik
