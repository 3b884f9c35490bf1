#include "platform/folder_removal.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tessik {

namespace {

// Deeper trees than this are never made by us; what lies below stays.
constexpr int kMaxDepth = 32;

bool isDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool removeAt(int folderFd, const char* name, int depth);

// Empties the folder open as `fd`, which it closes.
void emptyFolder(int fd, int depth) {
  DIR* folder = ::fdopendir(fd);
  if (!folder) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    if (isDotEntry(entry->d_name))
      continue;
    if (entry->d_type == DT_DIR) {
      removeAt(::dirfd(folder), entry->d_name, depth + 1);
      continue;
    }
    // The type the folder gives may be unknown or stale: unlink says when it is a folder.
    if (::unlinkat(::dirfd(folder), entry->d_name, 0) != 0 && (errno == EISDIR || errno == EPERM))
      removeAt(::dirfd(folder), entry->d_name, depth + 1);
  }
  ::closedir(folder);
}

bool removeAt(int folderFd, const char* name, int depth) {
  if (depth > kMaxDepth)
    return false;
  // Entries removed while a folder is read may hide others from that reading: a few passes.
  for (int pass = 0; pass < 3; ++pass) {
    const int fd = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT)
        return true;
      // A link or a file: removed itself.
      if (errno == ENOTDIR || errno == ELOOP)
        return ::unlinkat(folderFd, name, 0) == 0 || errno == ENOENT;
      return false;
    }
    emptyFolder(fd, depth);
    if (::unlinkat(folderFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
      return true;
    if (errno != ENOTEMPTY && errno != EEXIST)
      return false;
  }
  return false;
}

} // namespace

bool removeTreeAt(int folderFd, const std::string& name) {
  if (name.empty() || isDotEntry(name.c_str()) || name.find('/') != std::string::npos)
    return false;
  return removeAt(folderFd, name.c_str(), 0);
}

} // namespace tessik
