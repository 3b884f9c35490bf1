#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace tessik {

/// What tells one state of a file from another: the file (device and inode), its size and its
/// modification time. A file replaced, truncated, rewritten or deleted gets another stamp, or
/// none.
struct TFileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  /// The stamp of the file `path` names, links followed; none when it names nothing.
  static std::optional<TFileStamp> of(const std::string& path);
  /// The stamp of an open file.
  static std::optional<TFileStamp> of(int fd);
  /// The stamp of what `st` describes.
  static TFileStamp of(const struct stat& st);

  /// False while a later write could leave the stamp as it is: file systems stamp writes with a
  /// clock that moves in ticks (a few milliseconds), and the file was written in the present
  /// one (or a little ahead of it, as on file systems that stamp finer). Once the clock has
  /// moved past the modification time, every write gives the file another stamp.
  bool tellsLaterWritesApart() const;
  /// Waits for the next tick of that clock.
  static void awaitClockTick();

  friend bool operator==(const TFileStamp& a, const TFileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
  }
};

} // namespace tessik
