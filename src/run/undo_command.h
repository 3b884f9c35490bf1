#pragma once

#include <string>
#include <vector>

namespace tessik {

/// What undoing a recorded run came to, in the words `tessik --undo` and the window use.
struct TUndoReport {
  /// One line per file not restored, or why nothing could be undone.
  std::vector<std::string> problems;
  /// "Restored N files of the run of <time>" (with how many were not); empty when no run was.
  std::string summary;
  bool succeeded = false;
};

/// Undoes the `number`-th last recorded run (1 the last), restoring the files still as the run
/// left them.
TUndoReport undoRecordedRun(int number);

} // namespace tessik
