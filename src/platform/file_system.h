#pragma once

// The POSIX file layer under the file ends: folder listing, wildcard names, the input file, and
// temporary files that are put in place atomically with the original's attributes.

#include "platform/file_stamp.h"
#include "platform/temporary_file.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tessik {

/// The file layer's stream error: a file that cannot be opened, created or read. The message is
/// the text shown to the user ("Cannot open file %s", "Cannot write %s: ..."); the input end
/// catches it per file.
class TFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;

  static TFileError cannotOpen(std::string_view path);
};

/// The system's text for an error number.
std::string systemReason(int error);

/// `path` made absolute against the current folder (no symbolic links resolved, nothing
/// normalised); empty stays empty.
std::string absolutePath(std::string_view path);

/// The path with every symbolic link and '.'/'..' resolved; empty when it does not resolve.
std::string resolvedPath(const std::string& path);

/// The same text for every name of one file (its device and inode, links followed); empty when
/// the path names nothing.
std::string fileIdentity(const std::string& path);

/// One entry of a folder. `isFolder` and `isFile` follow symbolic links; `isLink` tells a link.
struct TFolderEntry {
  std::string name;
  bool isFolder = false;
  bool isFile = false; ///< a regular file (devices, pipes and sockets are neither)
  bool isLink = false;
};

/// The entries of `folder`, dot-files included but not "." and "..", sorted by name (byte order)
/// so that runs are repeatable. False with `error` set (an errno value) when it cannot be read.
bool listFolder(const std::string& folder, std::vector<TFolderEntry>& entries, int& error);

/// True when `name` matches `pattern`: '*' any run of characters, '?' exactly one, anything else
/// itself (case-sensitive). A pattern ending in ".*" also matches the name without that part, so
/// "*.*" matches every name and "readme.*" matches "readme".
bool matchesWildcard(std::string_view name, std::string_view pattern);

/// True when `name` matches `pattern` with '*' any run of characters and '?' exactly one, and
/// nothing else special (no ".*" rule): the form of the names a user excludes from a run.
bool matchesGlob(std::string_view name, std::string_view pattern);

/// What a converted file takes over from the file it replaces.
struct TFileInfo {
  mode_t mode = 0; ///< permission bits (07777)
  uid_t owner = 0;
  gid_t group = 0;
  timespec modified{};
  bool isFolder = false;
  dev_t device = 0;
  ino_t inode = 0;

  /// The same text for every name of the file (as fileIdentity gives).
  std::string identity() const;
};

/// The attributes of the file `path` names (following links); false when it does not exist.
bool fileInfo(const std::string& path, TFileInfo& info);

/// True when the file exists and this process, with its effective ids, may not write it.
bool isNotWritable(const std::string& path);

/// An input file open for reading.
class TInputFile {
public:
  TInputFile() = default;
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  /// Opens a regular file; throws TFileError::cannotOpen otherwise. The file is examined once,
  /// through the open descriptor: info() and isLink() tell what was found.
  void open(const std::string& path);
  /// Size at the time of opening.
  std::uint64_t size() const { return size_; }
  /// The attributes and identity of the file opened.
  const TFileInfo& info() const { return info_; }
  /// True when the path opened is a symbolic link (info() describes the file it names).
  bool isLink() const { return isLink_; }
  /// The open file's stamp now (none when closed).
  std::optional<TFileStamp> stamp() const { return fd_ >= 0 ? TFileStamp::of(fd_) : std::nullopt; }
  /// The open file's stamp while the path opened still names it; none once another file took
  /// its place. The path is always examined: a file replaced by rename may keep its link count
  /// through another name (a backup, the undo journal's hard link).
  std::optional<TFileStamp> stampWhileNamed() const;
  int descriptor() const { return fd_; }
  /// Reads until `buffer` is full or the file ends; returns the count. Throws on a read error.
  std::size_t read(char* buffer, std::size_t capacity);
  void close();
  bool isOpen() const { return fd_ >= 0; }

private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string path_;
  TFileInfo info_;
  bool isLink_ = false;
};

/// A new, exclusive file in a folder, private to its owner while it is written. Where the file
/// system allows it has no name until it is put in place, so a process killed meanwhile leaves
/// nothing; elsewhere it is named "TSKxxxxxx.TMP" from the start. It is locked while open, so
/// that a later run can remove the named files of a dead one (removeStaleTemporaryFile).
/// putInPlace gives it the attributes of the file it replaces and renames it over the target in
/// one step, so the target always holds either its old or its new complete content. A temporary
/// file that is not put in place is removed (discard, or the destructor).
class TTempFile {
public:
  TTempFile() = default;
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  /// Creates the file in `folder` ("." when empty); throws TFileError ("Cannot create a file in
  /// FOLDER/: reason"), with error() set.
  void create(std::string_view folder,
              TTemporaryNaming naming = TTemporaryNaming::UnnamedWherePossible);
  bool isOpen() const { return fd_ >= 0; }
  /// Its name; empty while it has none.
  const std::string& path() const { return path_; }

  /// Writes all of `data`; false on a short write, with error() telling why.
  bool write(std::string_view data);
  /// Flushes the file to disk, gives it `like`'s permission bits (and owner and group when this
  /// process may set them; otherwise set-id bits are dropped) or, without `like`, the mode a new
  /// file gets; with `copyTime` also `like`'s modification time. A result that replaces the file
  /// `like` describes (still at `target`) also keeps its ACL and user extended attributes. Then
  /// renames it over `target`; across file systems the text is copied to a temporary file beside
  /// the target first. False with error() set when any step fails; the temporary file is then
  /// removed.
  bool putInPlace(const std::string& target, const TFileInfo* like, bool copyTime);
  /// The steps of putInPlace for a group of files: setAttributes() and flush() each (they may
  /// run at the same time on different files; a flush of their whole file system may stand in
  /// for the flushes, see markFlushed), then place() each; false with error() set, the file then
  /// removed.
  bool flush();
  /// Gives the file the attributes place() would give it for `target`, so that place() only
  /// renames.
  bool setAttributes(const std::string& target, const TFileInfo* like, bool copyTime);
  /// The ACL and user extended attributes come from the file `path` instead of the file
  /// replaced (an original kept elsewhere, put back).
  void takeExtendedAttributesFrom(std::string path) { attributeSource_ = std::move(path); }
  /// The text is on disk already: its file system was flushed after it was written.
  void markFlushed() { flushed_ = true; }
  bool isFlushed() const { return flushed_; }
  bool place(const std::string& target, const TFileInfo* like, bool copyTime);
  /// What replaceUnchanged did.
  enum class Replacement {
    Replaced,
    TargetChanged, ///< the target was not the file read any more, or was being written
    Failed,        ///< error() tells why
  };
  /// As place() over `target`, the file that was read, as long as it is still what `read`
  /// describes: another program's change wins, made before the rename or after it through a
  /// descriptor opened before it. The two files change names in one step and the result stays
  /// only when the file read proved unchanged afterwards (where the system can exchange names;
  /// elsewhere the change is looked for just before the rename). Unless replaced the temporary
  /// file is removed.
  Replacement replaceUnchanged(const std::string& target, const TFileStamp& read,
                               const TFileInfo* like, bool copyTime);
  int descriptor() const { return fd_; }
  /// Starts writing what is not yet on disk, without waiting, so a later flush waits less.
  void startWriteback();
  /// Closes and removes the file.
  void discard();
  int error() const { return error_; }

private:
  int fd_ = -1;
  int error_ = 0;
  std::string path_;
  std::uint64_t written_ = 0;
  std::uint64_t writebackStart_ = 0;
  bool attributesSet_ = false;
  bool flushed_ = false;
  int slot_ = -1; // where a hard stop finds the file
  std::string attributeSource_;
  std::string folder_; // where it lies, with a trailing '/'

  /// Names an unnamed file in its folder; false (the file removed) when it cannot be.
  bool giveName();
  /// Keeps `error` and removes the file; false.
  bool fail(int error);
  /// The file has taken another name: nothing of it is left to remove.
  void forgetPlaced();
};

/// How many temporary files of this process a hard stop can find and remove at once.
inline constexpr std::size_t kMaxTemporaryFiles = 4096;

/// Removes every temporary file of this process not yet put in place or discarded. Safe to call
/// from a signal handler, for a stop that cannot wait for the runs to end.
void removeTemporaryFiles();

/// Makes the entries of `folder` (renames into it) durable; false with errno set on failure.
bool syncFolder(const std::string& folder);

/// Writes everything of the file system that `fd` lies on to disk, in one flush, where that file
/// system is known to do so on request. False when it is not known to or the flush failed: then
/// each file is to be flushed on its own.
bool flushFileSystem(int fd);

/// The folder part of `path` with its trailing '/', or "./" when it has none.
std::string folderOf(std::string_view path);

/// The output folder default: the system temporary folder with a trailing '/'.
std::string defaultNewBaseDir();

} // namespace tessik
