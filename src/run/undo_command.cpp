#include "run/undo_command.h"

#include "run/undo_journal.h"

namespace tessik {

TUndoReport undoRecordedRun(int number) {
  TUndoReport report;
  const std::vector<TRecordedRun> runs = recordedRuns();
  if (number < 1 || static_cast<std::size_t>(number) > runs.size()) {
    report.problems.push_back(runs.empty() ? std::string("No run recorded to undo")
                                           : "Only " + std::to_string(runs.size()) +
                                                 " runs are recorded (tessik --runs lists them)");
    return report;
  }
  const TRecordedRun& run = runs[static_cast<std::size_t>(number) - 1];
  const TUndoResult result = undoRun(run);
  report.problems = result.problems;
  report.summary = "Restored " + std::to_string(result.restored) +
                   (result.restored == 1 ? " file" : " files") + " of the run of " + run.started;
  if (!result.problems.empty())
    report.summary += "; " + std::to_string(result.problems.size()) + " not restored";
  report.succeeded = result.problems.empty();
  return report;
}

} // namespace tessik
