#pragma once

#include "platform/file_system.h"
#include "run/dropped_runs.h"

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

private:
  struct Hash;
  std::unique_ptr<Hash> hash_;
};

/// How many runs the journals keep, and how much of the originals.
struct TUndoLimits {
  int runs = 10;
  std::uint64_t bytes = 1ull << 30;
};

/// One run's journal: a folder under the state folder ($XDG_STATE_HOME/tessik/runs/) holding,
/// for each file the run replaced in place, the original (a hard link where the file system
/// allows, else a copy with its permissions and times) and a line naming the file and the digest
/// of the result written. Each line is written before its result is put in place, in one write,
/// so a run cut short (even by kill -9) can be undone for the files it placed. The journal's
/// file is open only while its run lasts; at its end a last line sums up what it holds.
///
/// Runs dropped to stay within the limits leave the listing at once (their folder is renamed to
/// a hidden one) and are removed while the run converts, one of their files for each original
/// kept and the rest by a thread of the journal, which the journal waits for when it ends. What
/// a run cut short left of them is removed by the next journal.
class TUndoJournal {
public:
  /// The folder the journals live in.
  static std::string runsFolder();
  /// Starts the journal of a new run of `list` (its description), dropping the oldest runs
  /// beyond `limits`. Null with `problem` set when it cannot be written.
  static std::unique_ptr<TUndoJournal> start(std::string_view list, const TUndoLimits& limits,
                                             std::string& problem);
  ~TUndoJournal();

  /// Keeps the original at `place` (the file replaced; `info` its attributes, `size` its size
  /// when known, else the kept file is examined) and records the result's digest, before the
  /// result replaces it. False with `problem` set when it could not.
  bool keep(const std::string& place, const TFileInfo& info, std::optional<std::uint64_t> size,
            const std::string& digest, std::string& problem);

  /// True when `path`, which names no link itself (its folders may be links), lies in the
  /// folder of the journals.
  bool holds(const std::string& path) const;

private:
  TUndoJournal(std::string folder, int fd, std::string runs)
      : folder_(std::move(folder)), fd_(fd), runs_(std::move(runs)) {}

  std::mutex mutex_;
  std::string folder_;
  int fd_;
  std::string runs_;        // the journals' folder, links resolved, with a trailing '/'
  std::uint64_t kept_ = 0;  // names given to originals, failed ones too
  std::uint64_t files_ = 0; // lines written
  std::uint64_t bytes_ = 0; // of the originals those lines name
  std::unique_ptr<TDroppedRuns> dropped_;          // the runs dropped at the start
  std::atomic<std::uint64_t> crossDevice_ = ~0ull; // a device whose files cannot be linked here
  // A run's files share few folders: each is resolved once.
  mutable std::mutex foldersMutex_;
  mutable std::unordered_map<std::string, std::string> resolvedFolders_;
};

/// A recorded run, as --runs lists it.
struct TRecordedRun {
  std::string folder;
  std::string started; ///< local time, "YYYY-MM-DD HH:MM:SS"
  std::string list;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0; ///< of the originals kept
};

/// The recorded runs, the last first.
std::vector<TRecordedRun> recordedRuns();

/// What undoing a run came to.
struct TUndoResult {
  std::uint64_t restored = 0;
  std::uint64_t untouched = 0; ///< files the run never replaced (cut short before)
  std::vector<std::string> problems;
};

/// Restores the files of `run` whose text is still what the run wrote, and reports each file
/// changed since ("Not restored: <path> changed after the run"). The run's journal is removed
/// afterwards.
TUndoResult undoRun(const TRecordedRun& run);

} // namespace tessik
