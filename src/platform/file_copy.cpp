#include "platform/file_copy.h"

#include "platform/extended_attributes.h"
#include "platform/write_all.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

bool readBlocks(int fd, const std::function<bool(std::string_view)>& take, int& error) {
  std::string block(1 << 16, '\0');
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      error = errno;
      return false;
    }
    if (got == 0)
      return true;
    if (!take(std::string_view(block.data(), static_cast<std::size_t>(got))))
      return false;
  }
}

bool copyDescriptor(int from, int to, int& error) {
  return readBlocks(
      from, [to, &error](std::string_view block) { return writeAll(to, block, error); }, error);
}

bool copyWithAttributes(const std::string& from, const std::string& to, TCopyTarget target) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  const int create = target == TCopyTarget::MustBeNew ? O_EXCL : O_TRUNC;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | create | O_CLOEXEC, 0600);
  if (out < 0) {
    const int saved = errno;
    ::close(in);
    errno = saved;
    return false;
  }
  int error = 0;
  bool ok = copyDescriptor(in, out, error);
  struct stat st {};
  TExtendedAttributes extended;
  if (ok && ::fstat(in, &st) != 0) {
    error = errno;
    ok = false;
  }
  ok = ok && extended.read(in, error) && extended.applyUserAttributes(out, error);
  if (ok) {
    // The owner where this process may give it (root); the copy is no more open than the file.
    ::fchown(out, st.st_uid, st.st_gid);
    ::fchmod(out, st.st_mode & 07777);
    ok = extended.applyAcl(out, error);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  ::close(in);
  if (::close(out) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(to.c_str());
    errno = error;
  }
  return ok;
}

} // namespace tessik
