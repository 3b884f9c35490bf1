#include "platform/folder_removal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessik {

namespace {

// Deeper trees than this are never made by us; what lies below stays.
constexpr int kMaxDepth = 32;

bool isDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// One entry as the kernel's directory reading gives it.
struct RawEntry {
  ino64_t inode;
  off64_t next;
  unsigned short length;
  unsigned char type;
  char name[1];
};

bool removeAt(int folderFd, const char* name, int depth);

// Empties the folder open as `fd`, which it closes. The entries are read straight from the
// kernel into a buffer on the stack.
void emptyFolder(int fd, int depth) {
  alignas(RawEntry) char buffer[4096];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got <= 0)
      break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const RawEntry*>(buffer + at);
      at += entry->length;
      if (isDotEntry(entry->name))
        continue;
      if (entry->type == DT_DIR) {
        removeAt(fd, entry->name, depth + 1);
        continue;
      }
      // The type the folder gives may be unknown or stale: unlink says when it is a folder.
      if (::unlinkat(fd, entry->name, 0) != 0 && (errno == EISDIR || errno == EPERM))
        removeAt(fd, entry->name, depth + 1);
    }
  }
  ::close(fd);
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

bool isPlainName(const std::string& name) {
  return !name.empty() && !isDotEntry(name.c_str()) && name.find('/') == std::string::npos;
}

struct PlainTree {
  int folderFd;
  const char* name;
};

// The remover's own state: out of the caller's session and process group, so that neither its
// terminal closing nor a Ctrl-C cuts it short; the standard streams on /dev/null and no other
// descriptor of the caller's but the folders, so that a pipe the caller writes to ends with the
// caller; nothing but the work, at the lowest priority.
[[noreturn]] void removeAsBackground(std::vector<PlainTree>& trees) {
  ::setsid();
  int highest = 2;
  for (const PlainTree& tree : trees)
    highest = tree.folderFd > highest ? tree.folderFd : highest;
  // Above every descriptor the caller had, so that closing the rest spares them.
  int next = highest + 1;
  for (PlainTree& tree : trees) {
    tree.folderFd = ::fcntl(tree.folderFd, F_DUPFD, next);
    if (tree.folderFd < 0)
      ::_exit(1);
    next = tree.folderFd + 1;
  }
  ::close_range(3, static_cast<unsigned>(highest), 0);
  ::close_range(static_cast<unsigned>(next), ~0u, 0);
  const int null = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd)
    if (null >= 0 && null != fd)
      ::dup2(null, fd);
  if (null > 2)
    ::close(null);
  ::setpriority(PRIO_PROCESS, 0, 19);
  constexpr int kIdleClass = 3, kClassShift = 13, kWhoProcess = 1;
  ::syscall(SYS_ioprio_set, kWhoProcess, 0, kIdleClass << kClassShift);
  for (const PlainTree& tree : trees)
    removeAt(tree.folderFd, tree.name, 0);
  ::_exit(0);
}

} // namespace

bool removeTreeAt(int folderFd, const std::string& name) {
  return isPlainName(name) && removeAt(folderFd, name.c_str(), 0);
}

bool removeTreesInBackground(const std::vector<TTreeToRemove>& trees) {
  // Gathered before the fork: the child allocates nothing.
  std::vector<PlainTree> plain;
  for (const TTreeToRemove& tree : trees)
    if (tree.folderFd >= 0 && isPlainName(tree.name))
      plain.push_back({tree.folderFd, tree.name.c_str()});
  if (plain.empty())
    return true;
  // Twice, so that the remover belongs to no one here and never waits to be reaped.
  const pid_t child = ::fork();
  if (child < 0)
    return false;
  if (child == 0) {
    const pid_t remover = ::fork();
    if (remover == 0)
      removeAsBackground(plain);
    ::_exit(remover < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace tessik
