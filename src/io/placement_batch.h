#pragma once

#include "platform/file_stamp.h"
#include "platform/file_system.h"

#include <memory>
#include <optional>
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
  int error = 0; ///< after commit: 0 when in place, kInputChanged, or the system's reason

  static constexpr int kInputChanged = -1;
};

/// Results of several inputs put in place together, so that they share the waits for the disk:
/// every file is flushed first (the flushes run at the same time), then each is renamed over its
/// target in the order added, and finally the folders that received them are flushed, so the
/// renames are durable when commit returns. A crash at any moment leaves each target with either
/// its old or its complete new text. A file that fails is removed and affects itself only.
class TPlacementBatch {
public:
  void add(TPendingPlacement placement) { placements.push_back(std::move(placement)); }
  bool empty() const { return placements.empty(); }
  std::size_t size() const { return placements.size(); }

  void commit();
  /// After commit: each placement in the order added, with its error.
  std::vector<TPendingPlacement>& results() { return placements; }
  void clear() { placements.clear(); }

  /// Flushes one placement and gives it its attributes; may run on any thread, for different
  /// placements at the same time, before the placement is added.
  static void prepare(TPendingPlacement& placement);

private:
  std::vector<TPendingPlacement> placements;
};

} // namespace tessik
