/*
 * Turns one stat or fstat result into a stamp: the path and descriptor forms make the system call
 * and pass its result to the field-copying overload, or return none on failure.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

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

std::optional<TFileStamp> TFileStamp::of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return std::nullopt;
  return of(st);
}

} // namespace tessik
