#include "platform/write_watch.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tessik {

TWriteWatch::TWriteWatch(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0)
    return;
#ifdef F_SETLEASE
  // An opener breaking the lease signals its holder. SIGIO would end the process; SIGURG is
  // ignored unless handled, and the break is read from the lease itself.
  if (::fcntl(fd_, F_SETSIG, SIGURG) != 0)
    return;
  if (::fcntl(fd_, F_SETLEASE, F_RDLCK) == 0)
    leased_ = true;
  else if (errno == EAGAIN)
    openForWriting_ = true;
#endif
}

TWriteWatch::~TWriteWatch() {
  // Closing ends the lease: an opener waiting for it goes on at once.
  if (fd_ >= 0)
    ::close(fd_);
}

bool TWriteWatch::isStill(const TFileStamp& stamp) const {
  if (openForWriting_)
    return false;
  const auto now = fd_ >= 0 ? TFileStamp::of(fd_) : TFileStamp::of(path_);
  return now && *now == stamp;
}

bool TWriteWatch::untouchedSince(const TFileStamp& stamp) const {
#ifdef F_SETLEASE
  // While a lease lives nobody can hold the file open for writing without breaking it.
  if (leased_)
    return ::fcntl(fd_, F_GETLEASE) == F_RDLCK;
#endif
  return isStill(stamp);
}

} // namespace tessik
