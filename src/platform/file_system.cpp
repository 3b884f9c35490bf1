#include "platform/file_system.h"

#include "platform/extended_attributes.h"
#include "platform/file_copy.h"
#include "platform/path.h"
#include "platform/temporary_file.h"
#include "platform/write_all.h"
#include "platform/write_watch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <unistd.h>

namespace tessik {

TFileError TFileError::cannotOpen(std::string_view path) {
  return TFileError("Cannot open file " + std::string(path));
}

std::string systemReason(int error) {
  char buffer[256];
  // The GNU strerror_r returns its text (possibly a static one) rather than filling the buffer.
  return strerror_r(error, buffer, sizeof buffer);
}

std::string absolutePath(std::string_view path) {
  if (path.empty() || path.front() == '/')
    return std::string(path);
  std::string folder;
  if (char* cwd = getcwd(nullptr, 0)) {
    folder = cwd;
    std::free(cwd);
  }
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder + std::string(path);
}

std::string resolvedPath(const std::string& path) {
  std::string result;
  if (char* real = realpath(path.c_str(), nullptr)) {
    result = real;
    std::free(real);
  }
  return result;
}

std::string fileIdentity(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return {};
  return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino);
}

bool listFolder(const std::string& folder, std::vector<TFolderEntry>& entries, int& error) {
  entries.clear();
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) {
    error = errno;
    return false;
  }
  const int dirFd = dirfd(dir);
  errno = 0;
  while (dirent* found = readdir(dir)) {
    std::string_view name = found->d_name;
    if (name == "." || name == "..")
      continue;
    TFolderEntry entry;
    entry.name = name;
    struct stat info;
    if (fstatat(dirFd, found->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.isLink = S_ISLNK(info.st_mode);
      if (entry.isLink && fstatat(dirFd, found->d_name, &info, 0) != 0)
        info.st_mode = 0; // a dangling link is neither file nor folder
      entry.isFolder = S_ISDIR(info.st_mode);
      entry.isFile = S_ISREG(info.st_mode);
    }
    entries.push_back(std::move(entry));
    errno = 0;
  }
  error = errno;
  closedir(dir);
  if (error != 0)
    return false;
  std::sort(entries.begin(), entries.end(),
            [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
  return true;
}

namespace {

bool matchFrom(std::string_view name, std::string_view pattern) {
  // Iterative matching with one backtrack point: linear in practice, never exponential.
  std::size_t n = 0, p = 0;
  std::size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n]) && pattern[p] != '*') {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

} // namespace

bool matchesWildcard(std::string_view name, std::string_view pattern) {
  if (matchFrom(name, pattern))
    return true;
  if (pattern.size() >= 2 && pattern.ends_with(".*"))
    return matchFrom(name, pattern.substr(0, pattern.size() - 2));
  return false;
}

bool matchesGlob(std::string_view name, std::string_view pattern) {
  return matchFrom(name, pattern);
}

namespace {

void fillInfo(const struct stat& st, TFileInfo& info) {
  info.device = st.st_dev;
  info.inode = st.st_ino;
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.modified = st.st_mtim;
  info.isFolder = S_ISDIR(st.st_mode);
}

// The mode a new file gets: 0666 less the process's umask, read without changing it.
mode_t newFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("Umask:"))
      return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 0644;
}

// The temporary files that exist, where a signal handler can find them: plain slots, each
// claimed and released through its atomic state, no allocation and no lock. The states lie apart
// from the paths, so that looking for a free slot touches a few pages rather than 16 MB of
// memory that every process would then hold.
constexpr int kSlotFree = 0, kSlotFilling = 1, kSlotReady = 2;
// Enough for every result that a run keeps open while it waits to be placed in a group.
constinit std::atomic<int> tempSlotStates[kMaxTemporaryFiles]{};
char tempSlotPaths[kMaxTemporaryFiles][PATH_MAX];

constinit std::atomic<unsigned> nextSlot{0};

// The slot that now names `path`, or -1 when none is free (the file is then not removed by a
// hard stop, as before the slots existed).
int rememberTemp(const std::string& path) {
  if (path.size() >= PATH_MAX)
    return -1;
  // Starting where the last search ended finds a free slot at once while results wait in groups.
  const unsigned start = nextSlot++;
  constexpr unsigned kSlots = std::size(tempSlotStates);
  for (unsigned n = 0; n < kSlots; ++n) {
    const unsigned i = (start + n) % kSlots;
    int expected = kSlotFree;
    if (tempSlotStates[i].compare_exchange_strong(expected, kSlotFilling)) {
      std::memcpy(tempSlotPaths[i], path.c_str(), path.size() + 1);
      tempSlotStates[i].store(kSlotReady);
      return static_cast<int>(i);
    }
  }
  return -1;
}

void forgetTemp(int& slot) {
  if (slot >= 0)
    tempSlotStates[slot].store(kSlotFree);
  slot = -1;
}

// `folder` as a temporary file's folder: "./" when empty, with a trailing '/'.
std::string tempFolder(std::string_view folder) {
  std::string name(folder.empty() ? "./" : folder);
  if (name.back() != '/')
    name += '/';
  return name;
}

// Makes a new exclusive temporary file in `folder`, named or not (`path` empty); -1 with errno
// set on failure.
int createTemp(const std::string& folder, TTemporaryNaming naming, std::string& path, int& slot) {
  const int fd = openTemporaryFile(folder, naming, path);
  if (fd >= 0 && !path.empty())
    slot = rememberTemp(path);
  return fd;
}

// Gives the unnamed temporary file `fd` its name in `folder`, where a hard stop finds it.
bool nameTemp(int fd, const std::string& folder, std::string& path, int& slot) {
  if (!nameTemporaryFile(fd, folder, path))
    return false;
  slot = rememberTemp(path);
  return true;
}

// Removes a temporary file made by createTemp (nothing to remove while it has no name).
void removeTemp(const std::string& path, int& slot) {
  if (!path.empty())
    ::unlink(path.c_str());
  forgetTemp(slot);
}

// The extended attributes a result takes: those of `source` when given, else those of the file
// it replaces in place (the one `like` describes, still at `target`); none for a new file.
bool extendedAttributesFor(const std::string& target, const TFileInfo* like,
                           const std::string& source, std::optional<TExtendedAttributes>& found,
                           int& error) {
  found.reset();
  std::string from = source;
  if (from.empty() && like) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && st.st_dev == like->device && st.st_ino == like->inode)
      from = target;
  }
  if (from.empty())
    return true;
  found.emplace();
  return found->read(from, error);
}

// Gives the open file `fd`, about to be renamed to `target`, its final attributes; false with
// `error` on failure.
bool applyAttributes(int fd, const std::string& target, const TFileInfo* like, bool copyTime,
                     const std::string& attributeSource, int& error) {
  std::optional<TExtendedAttributes> extended;
  if (!extendedAttributesFor(target, like, attributeSource, extended, error))
    return false;
  // While the file is still writable by its maker: a read-only mode would refuse them.
  if (extended && !extended->applyUserAttributes(fd, error))
    return false;
  mode_t mode = like ? like->mode : newFileMode();
  if (like) {
    if (fchown(fd, like->owner, like->group) != 0) {
      // Set-id bits must not come to a file owned by someone else; try the group alone.
      if (fchown(fd, static_cast<uid_t>(-1), like->group) != 0)
        mode &= ~static_cast<mode_t>(S_ISGID);
      mode &= ~static_cast<mode_t>(S_ISUID);
    }
  }
  if (fchmod(fd, mode) != 0) {
    // Some file systems (FAT) fix every file's mode at mount time and refuse the change; that is
    // no fault as long as the file is not left more private than the one it replaces.
    error = errno;
    struct stat st;
    if (fstat(fd, &st) != 0 || (st.st_mode & mode & 0777) != (mode & 0777))
      return false;
  }
  // The ACL last: it sets the group bits to its mask, as the original's mode had them.
  if (extended && !extended->applyAcl(fd, error))
    return false;
  if (like && copyTime) {
    const timespec times[2] = {{0, UTIME_OMIT}, like->modified};
    if (futimens(fd, times) != 0) {
      error = errno;
      return false;
    }
  }
  return true;
}

} // namespace

std::string TFileInfo::identity() const {
  return std::to_string(device) + ':' + std::to_string(inode);
}

bool fileInfo(const std::string& path, TFileInfo& info) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return false;
  fillInfo(st, info);
  return true;
}

bool isNotWritable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return false;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

TInputFile::~TInputFile() {
  close();
}

void TInputFile::open(const std::string& path) {
  close();
  path_ = path;
  // Not blocking, so that a named pipe given as a file is refused instead of waited for.
  // The message says why: "missing" and "not allowed" call for different fixes.
  const auto refuse = [&path](const std::string& reason) {
    return TFileError(TFileError::cannotOpen(path).what() + (": " + reason));
  };
  // Without following a link first: a plain file (the usual case) then needs no other look at
  // its path, and a link is known as one without a further examination.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  isLink_ = false;
  int fd = ::open(path.c_str(), kFlags | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) {
    fd = ::open(path.c_str(), kFlags);
    isLink_ = fd >= 0;
  }
  if (fd < 0)
    throw refuse(systemReason(errno));
  struct stat st {};
  std::string reason;
  if (fstat(fd, &st) != 0)
    reason = systemReason(errno);
  else if (S_ISDIR(st.st_mode))
    reason = systemReason(EISDIR);
  else if (!S_ISREG(st.st_mode))
    reason = "not a regular file";
  // A regular file reads the same in either mode: the descriptor stays non-blocking.
  if (!reason.empty()) {
    ::close(fd);
    throw refuse(reason);
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  fillInfo(st, info_);
}

std::size_t TInputFile::read(char* buffer, std::size_t capacity) {
  std::size_t total = 0;
  while (total < capacity) {
    const ssize_t got = ::read(fd_, buffer + total, capacity - total);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw TFileError("Cannot read file " + path_ + ": " + systemReason(errno));
    }
    if (got == 0)
      break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

std::optional<TFileStamp> TInputFile::stampWhileNamed() const {
  struct stat opened {};
  if (fd_ < 0 || ::fstat(fd_, &opened) != 0)
    return std::nullopt;
  struct stat named {};
  if (::stat(path_.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
      named.st_ino != opened.st_ino)
    return std::nullopt;
  return TFileStamp::of(opened);
}

void TInputFile::close() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

TTempFile::~TTempFile() {
  discard();
}

void TTempFile::create(std::string_view folder, TTemporaryNaming naming) {
  discard();
  error_ = 0;
  attributesSet_ = flushed_ = false;
  written_ = writebackStart_ = 0;
  attributeSource_.clear();
  folder_ = tempFolder(folder);
  const int fd = createTemp(folder_, naming, path_, slot_);
  if (fd < 0) {
    error_ = errno;
    throw TFileError("Cannot create a file in " + folder_ + ": " + systemReason(error_));
  }
  fd_ = fd;
}

bool TTempFile::giveName() {
  if (!path_.empty())
    return true;
  return nameTemp(fd_, folder_, path_, slot_) || fail(errno);
}

bool TTempFile::fail(int error) {
  error_ = error;
  discard();
  return false;
}

void TTempFile::forgetPlaced() {
  forgetTemp(slot_);
  path_.clear();
  ::close(fd_);
  fd_ = -1;
}

bool TTempFile::write(std::string_view data) {
  if (fd_ < 0)
    return false;
  if (!writeAll(fd_, data, error_))
    return false;
  written_ += data.size();
#ifdef __linux__
  // Start writing back every few megabytes while the conversion goes on, so the flush before the
  // rename has little left to wait for.
  constexpr std::uint64_t kWritebackWindow = 4u << 20;
  if (written_ - writebackStart_ >= kWritebackWindow) {
    ::sync_file_range(fd_, static_cast<off_t>(writebackStart_),
                      static_cast<off_t>(written_ - writebackStart_), SYNC_FILE_RANGE_WRITE);
    writebackStart_ = written_;
  }
#endif
  return true;
}

void TTempFile::discard() {
  // The name goes first: once closed, the file no longer tells other runs it is in use.
  removeTemp(path_, slot_);
  path_.clear();
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

namespace {

// Copies the whole of `from` (read from its start) into `to`.
bool copyContents(int from, int to, int& error) {
  if (lseek(from, 0, SEEK_SET) != 0) {
    error = errno;
    return false;
  }
  return copyDescriptor(from, to, error);
}

} // namespace

bool TTempFile::putInPlace(const std::string& target, const TFileInfo* like, bool copyTime) {
  return flush() && place(target, like, copyTime);
}

bool TTempFile::flush() {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (flushed_)
    return true;
  // The text must be on disk before the name points at it, or a crash could leave an empty file
  // where the original was.
  if (fdatasync(fd_) != 0 && errno != EINVAL) {
    error_ = errno;
    discard();
    return false;
  }
  flushed_ = true;
  return true;
}

bool TTempFile::setAttributes(const std::string& target, const TFileInfo* like, bool copyTime) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (!applyAttributes(fd_, target, like, copyTime, attributeSource_, error_)) {
    discard();
    return false;
  }
  attributesSet_ = true;
  return true;
}

void TTempFile::startWriteback() {
#ifdef __linux__
  // A small file is written with its flush at no extra cost; a large one starts early.
  constexpr std::uint64_t kWorthStarting = 256u << 10;
  if (fd_ >= 0 && written_ - writebackStart_ >= kWorthStarting)
    ::sync_file_range(fd_, static_cast<off_t>(writebackStart_),
                      static_cast<off_t>(written_ - writebackStart_), SYNC_FILE_RANGE_WRITE);
  writebackStart_ = written_;
#endif
}

bool TTempFile::place(const std::string& target, const TFileInfo* like, bool copyTime) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  int error = 0;
  if (!attributesSet_ && !applyAttributes(fd_, target, like, copyTime, attributeSource_, error))
    return fail(error);
  // Named only now that it is complete, and for as short a time as the rename takes.
  if (!giveName())
    return false;
  if (std::rename(path_.c_str(), target.c_str()) == 0) {
    forgetPlaced();
    return true;
  }
  if (errno != EXDEV)
    return fail(errno);

  // Another file system: copy beside the target, then rename there, still in one step.
  std::string copyPath;
  int copySlot = -1;
  const std::string copyFolder = folderOf(target);
  const int copy =
      createTemp(copyFolder, TTemporaryNaming::UnnamedWherePossible, copyPath, copySlot);
  if (copy < 0)
    return fail(errno);
  bool ok = copyContents(fd_, copy, error) && (fdatasync(copy) == 0 || (error = errno, false)) &&
            applyAttributes(copy, target, like, copyTime, attributeSource_, error) &&
            (!copyPath.empty() || nameTemp(copy, copyFolder, copyPath, copySlot) ||
             (error = errno, false));
  if (ok && std::rename(copyPath.c_str(), target.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    removeTemp(copyPath, copySlot);
    ::close(copy);
    return fail(error);
  }
  forgetTemp(copySlot);
  ::close(copy);
  discard();
  return true;
}

TTempFile::Replacement TTempFile::replaceUnchanged(const std::string& target,
                                                   const TFileStamp& read, const TFileInfo* like,
                                                   bool copyTime) {
  if (fd_ < 0) {
    error_ = EBADF;
    return Replacement::Failed;
  }
  int error = 0;
  if (!attributesSet_ && !applyAttributes(fd_, target, like, copyTime, attributeSource_, error)) {
    fail(error);
    return Replacement::Failed;
  }
  attributesSet_ = true;
  if (!giveName())
    return Replacement::Failed;
  // From here on a program that opens the file read to write it waits until the watch ends, so
  // whether one came is known for sure.
  const TWriteWatch watch(target);
  if (!watch.isStill(read)) {
    discard();
    return Replacement::TargetChanged;
  }
#ifdef RENAME_EXCHANGE
  // Once the names are exchanged nobody can open the file read by its name; what reaches it
  // still comes through descriptors opened before, and shows in its stamp or the lease.
  const auto exchange = [&] {
    return ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
  };
  if (watch.holdsFile() && exchange()) {
    // Changed after all: the names go back, and the other program's version keeps its name.
    // (Should that fail, the result stays, as a rename would have left it.)
    if (!watch.untouchedSince(read) && exchange()) {
      discard();
      return Replacement::TargetChanged;
    }
    // Our name holds the file read now.
    ::unlink(path_.c_str());
    forgetPlaced();
    return Replacement::Replaced;
  }
  // A file system that cannot exchange names: the rename alone, just after the look.
  if (watch.holdsFile() && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP &&
      errno != EXDEV) {
    fail(errno);
    return Replacement::Failed;
  }
#endif
  return place(target, like, copyTime) ? Replacement::Replaced : Replacement::Failed;
}

void removeTemporaryFiles() {
  for (std::size_t i = 0; i < kMaxTemporaryFiles; ++i)
    if (tempSlotStates[i].load() == kSlotReady)
      ::unlink(tempSlotPaths[i]);
}

bool syncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

bool flushFileSystem(int fd) {
#ifdef __linux__
  // Only file systems whose flush on request writes every file's data and waits for the disk;
  // others (network and user-space ones among them) are flushed file by file.
  struct statfs about {};
  if (fstatfs(fd, &about) != 0)
    return false;
  switch (static_cast<unsigned long>(about.f_type)) {
  case 0xEF53:     // ext2, ext3, ext4
  case 0x58465342: // XFS
  case 0x9123683E: // Btrfs
  case 0xF2F52010: // F2FS
  case 0x01021994: // tmpfs: nothing to write
  case 0x858458F6: // ramfs
    return ::syncfs(fd) == 0;
  default:
    return false;
  }
#else
  (void)fd;
  return false;
#endif
}

std::string folderOf(std::string_view path) {
  std::string folder(extractFilePath(path));
  return folder.empty() ? "./" : folder;
}

std::string defaultNewBaseDir() {
  std::error_code error;
  std::string dir = std::filesystem::temp_directory_path(error).string();
  if (error || dir.empty()) {
    dir = "/tmp";
  }
  if (dir.back() != '/') {
    dir.push_back('/');
  }
  return dir;
}

} // namespace tessik
