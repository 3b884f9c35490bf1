#pragma once

#include "platform/file_system.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessik {

/// The digest of a file's text as it streams.
class TContentDigest {
public:
  TContentDigest();
  ~TContentDigest();
  void reset();
  void add(std::string_view chunk);
  /// Lower-case hex.
  std::string hex() const;
  /// The digest of the file at `path`; empty when it cannot be read.
  static std::string ofFile(const std::string& path);
  /// The digest of what the open file `fd` holds from its current position on; empty when it
  /// cannot be read.
  static std::string ofDescriptor(int fd);
  /// Why no digest can be taken here (the library that takes them cannot be loaded); empty when
  /// digests can be taken.
  static std::string unavailable();

private:
  struct Hash;
  std::unique_ptr<Hash> hash_;
};

/// How many runs the journals keep, and how much of the originals.
struct TUndoLimits {
  int runs = 10;
  std::uint64_t bytes = 1ull << 30;
};

/// What TUndoJournal::keep did with an original.
enum class TKeepResult {
  Kept,    ///< recorded: the file may be replaced
  GivenUp, ///< the run's originals passed the size limit, so the run keeps no journal: the file
           ///< may be replaced, without undo
  Failed,  ///< not kept: the file must stay as it is
};

/// One run's journal: a folder under the state folder ($XDG_STATE_HOME/tessik/runs/) holding,
/// for each file the run replaced in place, a line naming the file, its attributes, the digest of
/// the original and the digest of the result written, and the original: a hard link, in the run's
/// folder or, for a file on another file system, in the run's folder in this user's private folder
/// at that file system's top
/// ("$topdir/.tessik-$uid/runs/", made with mode 0700 and refused when it is a link, another
/// user's or open to others, as a trash folder there is); a copy with its owner, permissions,
/// times, ACL and user extended attributes in the run's folder where no link can be had. Each line
/// is written before its original is kept and before its result is put in place, in one write, so a
/// run cut short (even by kill -9) can be undone for the files it placed, and every original in the
/// folder is named by a line. The journal's file is open only while its run lasts; at its end a
/// last line sums up what it holds. A run whose originals would take more than the size limit keeps
/// no journal: at the file that passes the limit the journal is given up (its originals removed at
/// the run's end) and the run goes on.
///
/// Runs dropped to stay within the limits leave the listing at once (their folder is renamed to
/// a hidden one) and are removed by a process of their own at the lowest priority, which no run
/// waits for. What a removal cut short left of them is removed by the next journal.
class TUndoJournal {
public:
  /// The folder the journals live in.
  static std::string runsFolder();
  /// Starts the journal of a new run of `list` (its description), dropping the oldest runs
  /// beyond `limits`. It records the current folder and this process's command line. Null with
  /// `problem` set when it cannot be written.
  static std::unique_ptr<TUndoJournal> start(std::string_view list, const TUndoLimits& limits,
                                             std::string& problem);
  ~TUndoJournal();

  /// Keeps the original at `place` (the file replaced; `info` its attributes, `size` its size
  /// when known, else the file is examined) and records it with the result's digest, before the
  /// result replaces it. `message` tells why when it failed, and says that the run cannot be
  /// undone when the journal is given up (once).
  TKeepResult keep(const std::string& place, const TFileInfo& info,
                   std::optional<std::uint64_t> size, const std::string& digest,
                   std::string& message);

  /// True when `path`, which names no link itself (its folders may be links), lies in the
  /// folder of the journals.
  bool holds(const std::string& path) const;

private:
  /// Where a run keeps originals on a file system other than the state folder's.
  struct Volume {
    std::string id; ///< its number in the journal
    std::string folder;
  };

  TUndoJournal(std::string folder, int fd, std::string runs, std::uint64_t length,
               std::uint64_t byteLimit)
      : folder_(std::move(folder)), fd_(fd), runs_(std::move(runs)), length_(length),
        byteLimit_(byteLimit) {}

  /// Appends `line` in one write; a write cut short is taken back, so a line is whole or absent.
  bool append(const std::string& line, int& error);
  /// Called with mutex_ held, by the keep that passes the limit.
  std::string giveUp(const std::string& place);
  /// The folder of `place`, links resolved; empty when it cannot be resolved.
  std::string resolvedFolderOf(const std::string& path) const;
  /// This run's folder on the file system `device` (which holds `place`), made on first use in
  /// the private folder of this user's journals at its top; null where none can be had there or
  /// the device is the state folder's: the original then goes in the run's own folder.
  const Volume* volumeFor(dev_t device, const std::string& place);

  std::mutex mutex_;
  std::string folder_;
  int fd_;
  std::string runs_;        // the journals' folder, links resolved, with a trailing '/'
  std::uint64_t length_;    // of the journal's file, for taking back a short write
  std::uint64_t byteLimit_; // of the originals one run may keep
  std::uint64_t kept_ = 0;  // names given to originals, failed ones too
  std::uint64_t files_ = 0; // originals kept
  std::uint64_t bytes_ = 0; // of the originals kept or being kept
  std::string filesFolder_; // the folder all the files kept lie in, with a trailing '/'
  std::atomic<bool> givenUp_ = false;
  std::atomic<bool> broken_ = false;               // a line cut short could not be taken back
  std::atomic<std::uint64_t> crossDevice_ = ~0ull; // a device whose files cannot be linked here
  dev_t stateDevice_ = 0;
  std::mutex volumesMutex_;
  std::unordered_map<dev_t, std::optional<Volume>> volumes_; // by device; none: the run's folder
  std::vector<std::string> volumeFolders_;                   // in the order of their numbers
  int volumesFd_ = -1;
  // A run's files share few folders: each is resolved once.
  mutable std::mutex foldersMutex_;
  mutable std::unordered_map<std::string, std::string> resolvedFolders_;
};

/// A recorded run, as --runs lists it.
struct TRecordedRun {
  std::string folder;
  std::string started; ///< local time, "YYYY-MM-DD HH:MM:SS"
  std::string list;
  std::string currentFolder; ///< where it was started; empty when the journal does not say
  std::string filesFolder;   ///< the folder all its files lie in; empty when it kept none
  std::string commandLine;   ///< of the program that ran it; empty when the journal does not say
  std::uint64_t files = 0;   ///< still to be undone
  std::uint64_t bytes = 0;   ///< of their originals
};

/// The recorded runs, the last first.
std::vector<TRecordedRun> recordedRuns();

/// What undoing a run came to.
struct TUndoResult {
  /// Files put back, or found back as they were (put back by an undo cut short).
  std::uint64_t restored = 0;
  std::uint64_t untouched = 0; ///< files the run never replaced (cut short before)
  std::vector<std::string> problems;
};

/// Restores the files of `run` whose text is still what the run wrote and whose kept original
/// is still what the run kept, and reports each of the others ("Not restored: <path> changed
/// after the run"). Each file done is recorded at once, so an undo cut short is finished by the
/// next. The run's journal is removed once every file is done; until then the run stays listed
/// with the files left.
TUndoResult undoRun(const TRecordedRun& run);

} // namespace tessik
