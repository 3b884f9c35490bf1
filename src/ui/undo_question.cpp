#include "ui/undo_question.h"

#include "run/undo_journal.h"

namespace tessik {

namespace {

// "/home/ann/docs/" as "~/docs" for the home "/home/ann".
std::string shownFolder(std::string folder, std::string_view home) {
  while (folder.size() > 1 && folder.ends_with('/')) {
    folder.pop_back();
  }
  while (home.size() > 1 && home.ends_with('/')) {
    home.remove_suffix(1);
  }
  if (home.size() > 1 && folder.starts_with(home) &&
      (folder.size() == home.size() || folder[home.size()] == '/')) {
    return "~" + folder.substr(home.size());
  }
  return folder;
}

// "2024-05-03 14:02:10" as "14:02" on that day, else as "2024-05-03 14:02".
std::string shownTime(std::string_view started, std::string_view today) {
  const std::size_t blank = started.find(' ');
  if (blank == std::string_view::npos) {
    return std::string(started);
  }
  const std::string_view day = started.substr(0, blank);
  const std::string_view time = started.substr(blank + 1, 5);
  return day == today ? std::string(time) : std::string(day) + " " + std::string(time);
}

} // namespace

std::string undoQuestion(const TRecordedRun& run, std::string_view home, std::string_view today) {
  const std::string folder = !run.filesFolder.empty() ? run.filesFolder : run.currentFolder;
  std::string text = "Restore " + std::to_string(run.files) + (run.files == 1 ? " file" : " files");
  if (!folder.empty()) {
    text += " in " + shownFolder(folder, home);
  }
  return text + " changed by the run of " + shownTime(run.started, today) + "?";
}

std::string stopRunsQuestion(int runs) {
  if (runs == 1) {
    return "A run is in progress: stop it and quit?";
  }
  return std::to_string(runs) + " runs are in progress: stop them and quit?";
}

} // namespace tessik
