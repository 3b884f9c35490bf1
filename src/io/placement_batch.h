#pragma once

#include "platform/annotated_mutex.h"
#include "platform/file_stamp.h"
#include "platform/file_system.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessik {

/// A converted text written to its temporary file and waiting to replace its target.
struct TPendingPlacement {
  std::unique_ptr<TTempFile> file;
  std::string place;             ///< where it goes (links followed)
  std::optional<TFileInfo> like; ///< the attributes it takes over, when the target exists
  bool copyTime = false;         ///< take over the modification time as well
  std::string target;            ///< the name reported to the user
  /// The input and its stamp when it was read: a result that would replace an input changed
  /// since then (by another program) is dropped.
  std::string inputName;
  std::optional<TFileStamp> inputStamp;
  /// It replaces the input itself: another program's write to the input, up to the moment the
  /// result takes its name, keeps the input as that program left it.
  bool overInput = false;
  /// What keeps the input to this run (its claim and lock) until the result is in place; let go
  /// of once it is placed or dropped.
  std::shared_ptr<void> hold{};
  int error = 0; ///< after commit: 0 when in place, kInputChanged, or the system's reason

  static constexpr int kInputChanged = -1;
};

/// What makes the renames of a run's groups durable: the file systems renamed into whose flush is
/// still due. Shared by the groups of a run, which may flush and rename on different threads.
class TRenameSettling {
public:
  TRenameSettling() = default;
  ~TRenameSettling();
  TRenameSettling(const TRenameSettling&) = delete;
  TRenameSettling& operator=(const TRenameSettling&) = delete;

  /// Before a flush of whole file systems: what it will make durable.
  std::uint64_t flushStarts() TSK_EXCLUDES(mutex);
  /// The file system `device` was flushed whole by the flush that started at `mark`.
  void flushedWhole(dev_t device, std::uint64_t mark) TSK_EXCLUDES(mutex);
  /// The file system `device` does not flush whole: its files and folders are flushed each.
  void flushesFileByFile(dev_t device) TSK_EXCLUDES(mutex);
  bool flushesWhole(dev_t device) TSK_EXCLUDES(mutex);
  /// After renames into `folders`: their flush is due.
  void renamedInto(const std::set<std::string>& folders) TSK_EXCLUDES(mutex);
  /// Makes every rename so far durable.
  void settle() TSK_EXCLUDES(mutex);

private:
  TMutex mutex;
  struct Due {
    int folder; // open, for the flush of its file system
    std::uint64_t since;
  };
  std::map<dev_t, Due> due TSK_GUARDED_BY(mutex);
  std::set<dev_t> fileByFile TSK_GUARDED_BY(mutex);
  /// Renamed into, on file systems flushed file by file.
  std::set<std::string> folders TSK_GUARDED_BY(mutex);
  std::uint64_t flushes TSK_GUARDED_BY(mutex) = 0;
};

/// Results of several inputs put in place together, so that they share the waits for the disk:
/// every file is flushed first (with one flush of its whole file system where that file system
/// allows, otherwise all at the same time, each on its own), then each is renamed over its target
/// in the order added. A crash at any moment leaves each target with either its old or its
/// complete new text. A file that fails is removed and affects itself only. The renames are made
/// durable by a later group's flush of their file system, or by settle().
class TPlacementBatch {
public:
  /// How a group's files reach the disk before their renames.
  enum class Flushing {
    WholeFileSystem, ///< one flush of each file system that allows it, the others file by file
    EachFile,
  };
  explicit TPlacementBatch(Flushing flushing = Flushing::WholeFileSystem,
                           std::shared_ptr<TRenameSettling> settling = nullptr);

  void add(TPendingPlacement placement) { placements.push_back(std::move(placement)); }
  bool empty() const { return placements.empty(); }
  std::size_t size() const { return placements.size(); }

  /// flush(), place() of each in the order added, then finish().
  void commit();
  /// The steps of commit: after flush(), place(i) may run for different placements at the same
  /// time (when no two share a place), then finish() once.
  void flush();
  void place(std::size_t index);
  void finish();
  /// After commit: each placement in the order added, with its error.
  std::vector<TPendingPlacement>& results() { return placements; }
  void clear() { placements.clear(); }
  /// Makes every rename of the groups committed so far (with this settling) durable.
  void settle() { settling->settle(); }

  /// Gives one placement its attributes ahead of the group, on the thread that wrote it, so
  /// that the group's own work is the flush and the renames.
  static void prepare(TPendingPlacement& placement);

private:
  Flushing flushing;
  std::shared_ptr<TRenameSettling> settling;
  std::vector<TPendingPlacement> placements;
};

} // namespace tessik
