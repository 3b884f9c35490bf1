#pragma once

#include <functional>
#include <string>
#include <string_view>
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
/// left them. `announce`, when given, hears which run it is and where, before anything is done.
TUndoReport undoRecordedRun(int number, const std::function<void(std::string_view)>& announce = {});

/// The recorded runs as `tessik --runs` lists them, one line each, the last first: number, time,
/// files and size left to undo, the list, then where it ran and its command line.
std::string recordedRunsListing();

} // namespace tessik
