#include "platform/volume_folders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

std::string parentOf(const std::string& folder) {
  const std::size_t slash = folder.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

} // namespace

std::string mountTopOf(const std::string& folder) {
  std::string top = folder;
  while (top.size() > 1 && top.back() == '/')
    top.pop_back();
  struct statx here {};
  if (::statx(AT_FDCWD, top.c_str(), 0, STATX_BASIC_STATS, &here) != 0)
    return {};
  while (top != "/") {
    if ((here.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
        (here.stx_attributes & STATX_ATTR_MOUNT_ROOT))
      return top;
    const std::string parent = parentOf(top);
    struct statx above {};
    if (::statx(AT_FDCWD, parent.c_str(), 0, STATX_BASIC_STATS, &above) != 0)
      return top;
    if (above.stx_dev_major != here.stx_dev_major || above.stx_dev_minor != here.stx_dev_minor)
      return top;
    top = parent;
    here = above;
  }
  return top;
}

bool isPrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 07777) == 0700;
}

bool makePrivateFolder(const std::string& path) {
  // The umask cannot widen 0700; it could narrow it, which the check below refuses.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  return isPrivateFolder(path);
}

} // namespace tessik
