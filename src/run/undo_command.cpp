#include "run/undo_command.h"

#include "run/undo_journal.h"

namespace tessik {

namespace {

std::string sizeText(std::uint64_t bytes) {
  if (bytes < 10 * 1024)
    return std::to_string(bytes) + " bytes";
  if (bytes < 10 * 1024 * 1024)
    return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes / (1024 * 1024)) + " MB";
}

// "in FOLDER (files in FOLDER): COMMAND", as much of it as the journal knows.
std::string whereItRan(const TRecordedRun& run) {
  std::string text;
  if (!run.currentFolder.empty())
    text = "in " + run.currentFolder;
  if (!run.filesFolder.empty() && run.filesFolder != run.currentFolder)
    text +=
        (text.empty() ? "files in " : " (files in ") + run.filesFolder + (text.empty() ? "" : ")");
  if (!run.commandLine.empty())
    text += (text.empty() ? "" : ": ") + run.commandLine;
  return text;
}

} // namespace

TUndoReport undoRecordedRun(int number, const std::function<void(std::string_view)>& announce) {
  TUndoReport report;
  const std::vector<TRecordedRun> runs = recordedRuns();
  if (number < 1 || static_cast<std::size_t>(number) > runs.size()) {
    report.problems.push_back(runs.empty() ? std::string("No run recorded to undo")
                                           : "Only " + std::to_string(runs.size()) +
                                                 " runs are recorded (tessik --runs lists them)");
    return report;
  }
  const TRecordedRun& run = runs[static_cast<std::size_t>(number) - 1];
  if (announce) {
    const std::string where = whereItRan(run);
    announce("Undoing the run of " + run.started + (where.empty() ? "" : " " + where));
  }
  const TUndoResult result = undoRun(run);
  report.problems = result.problems;
  report.summary = "Restored " + std::to_string(result.restored) +
                   (result.restored == 1 ? " file" : " files") + " of the run of " + run.started;
  if (!result.problems.empty())
    report.summary += "; " + std::to_string(result.problems.size()) + " not restored";
  report.succeeded = result.problems.empty();
  return report;
}

std::string recordedRunsListing() {
  const std::vector<TRecordedRun> runs = recordedRuns();
  if (runs.empty())
    return "No runs recorded in " + TUndoJournal::runsFolder() + "\n";
  std::string text;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TRecordedRun& run = runs[i];
    const std::string where = whereItRan(run);
    text += std::to_string(i + 1) + "  " + run.started + "  " + std::to_string(run.files) +
            (run.files == 1 ? " file, " : " files, ") + sizeText(run.bytes) + "  " + run.list +
            (where.empty() ? "" : "  " + where) + "\n";
  }
  return text;
}

} // namespace tessik
