#pragma once

#include "platform/file_stamp.h"

#include <string>

namespace tessik {

/// Watches a file for other programs that open it for writing, from construction to destruction,
/// through a read lease where the system grants one (the file is this user's, or the process may
/// lease any file). An opener for writing waits while the watch lives (never longer than the
/// system's lease break time), so the watcher can tell for sure whether it came, even when it has
/// written nothing yet. Where no lease is granted the watch falls back to the file's stamp alone,
/// and where the file cannot be opened (no descriptor left) to the stamp of its name.
class TWriteWatch {
public:
  /// Opens `path` for reading; a missing file is never unchanged.
  explicit TWriteWatch(const std::string& path);
  ~TWriteWatch();
  TWriteWatch(const TWriteWatch&) = delete;
  TWriteWatch& operator=(const TWriteWatch&) = delete;

  /// True when the file is the one `stamp` describes and was not open for writing elsewhere as
  /// the watch began.
  bool isStill(const TFileStamp& stamp) const;
  /// After isStill: true while no other program may have written the file since the watch
  /// began (with the lease: none opened it for writing; without: its stamp is still `stamp`).
  bool untouchedSince(const TFileStamp& stamp) const;
  /// True when the system granted the lease.
  bool leased() const { return leased_; }
  /// True when the watch holds the file itself open: it follows the file even once another
  /// file took its name.
  bool holdsFile() const { return fd_ >= 0; }

private:
  std::string path_;
  int fd_ = -1;
  bool leased_ = false;
  bool openForWriting_ = false; // by another program when the watch began
};

} // namespace tessik
