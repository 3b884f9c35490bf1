#include "model/filter_list_commands.h"

#include "engine/progress_sink.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/list_object.h"
#include "platform/list_file.h"

#include <cerrno>
#include <cstring>
#include <ios>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

constexpr const char* kSaveFirst = "Filter list has changed. Save it first?";
constexpr const char* kSaveBeforeExit = "Filter list has changed. Save it before exiting?";
constexpr const char* kClearAll = "Clear all filters, files and comments - Are you sure?";

} // namespace

// A stream failure gets a new text with the path, plus the system's reason unless `cause` is 0.
// Other errors keep their text and gain what it lacks: "Invalid stream format" for x.fll becomes
// "Invalid stream format in x.fll".
std::string listReadErrorText(const std::exception& error, const std::string& path, int cause) {
  if (dynamic_cast<const std::ios_base::failure*>(&error)) {
    std::string text = "Cannot read file " + path;
    if (cause != 0)
      text += std::string(": ") + std::strerror(cause);
    return text;
  }
  std::string text = error.what();
  // "Cannot open file x.fll" alone says what failed but not why.
  if (text.ends_with(path) && text.find("open") != std::string::npos) {
    const std::string reason = openReason(path);
    if (!reason.empty())
      text += ": " + reason;
  }
  // "Invalid stream format" alone would not say which file.
  if (text.find(path) == std::string::npos)
    text += " in " + path;
  return text;
}

TFilterListCommands::TFilterListCommands(TFilterListDocument& list) : list(list) {}

void TFilterListCommands::status(const std::string& text) {
  if (statusText)
    statusText(text);
}

void TFilterListCommands::addToFileHistory(const std::string& path) {
  history.add(path);
  if (onHistoryChanged)
    onHistoryChanged();
}

bool TFilterListCommands::loadFilterList(const std::string& path, bool insertMode,
                                         bool applyListSettings) {
  commitShownEntry(list);
  bool read = false;
  bool load = true;
  if (!insertMode && applyListSettings) {
    if (list.filterListChanged()) {
      const std::int16_t answer = ask ? ask(kSaveFirst) : std::int16_t{kAnswerNo};
      if (answer == kAnswerYes) {
        save();
        load = !list.filterListChanged();
      } else {
        load = answer == kAnswerNo;
      }
    }
    if (load) {
      list.resetFilterList();
      // Named before reading: a file that cannot be read leaves the new name on an empty list.
      list.setFilterListFileName(path);
      addToFileHistory(path);
    }
  }
  if (load) {
    errno = 0;
    try {
      readFilterListFile(path, insertMode, list, applyListSettings);
      list.setFilterListChanged(false);
      read = true;
    } catch (const std::exception& error) {
      const int cause = errno;
      if (!insertMode && applyListSettings && ::access(path.c_str(), F_OK) == 0) {
        // A file that is there but cannot be read must not be overwritten by a Save of what
        // little of it was read: the list gives the name up again.
        list.setFilterListFileName({});
      }
      if (logError)
        logError(listReadErrorText(error, path, cause));
    }
  }
  showSelectedEntry(list);
  return read;
}

bool TFilterListCommands::saveFilterList(const std::string& path) {
  commitShownEntry(list);
  showSelectedEntry(list);
  addToFileHistory(path);
  try {
    saveFilterListBytes(path, storedListBytes(path, list));
  } catch (const std::exception& error) {
    if (showError)
      showError(error.what());
    return false;
  }
  return true;
}

bool TFilterListCommands::newList() {
  if (!ask || ask(kClearAll) != kAnswerYes)
    return false;
  list.fileList.clear();
  status("Welcome to Tessik!");
  commitShownEntry(list);
  list.resetFilterList();
  list.comments.clear();
  list.setFilterListFileName({});
  list.setFilterListChanged(false);
  showSelectedEntry(list);
  return true;
}

void TFilterListCommands::open(const std::string& path) {
  status("Opening filter list " + path);
  loadFilterList(path, false, true);
}

void TFilterListCommands::insert(const std::string& path) {
  status("Inserting filter list " + path);
  if (list.selectedIndex() <= 0 && list.count() > 1) {
    commitShownEntry(list);
    list.setSelectedIndex(1);
    showSelectedEntry(list);
  }
  loadFilterList(path, true, false);
  list.setFilterListChanged(true);
}

void TFilterListCommands::save() {
  if (list.filterListFileName.empty()) {
    saveAs();
    return;
  }
  status("Saving filter list to " + list.filterListFileName);
  list.setFilterListChanged(!saveFilterList(list.filterListFileName));
}

void TFilterListCommands::saveAs() {
  const std::optional<std::string> path =
      chooseSaveFile ? chooseSaveFile(list.filterListFileName) : std::nullopt;
  if (!path)
    return;
  status("Saving filter list to " + *path);
  const bool written = saveFilterList(*path);
  // The list takes the new name even when the write failed; the mark then stays set.
  list.setFilterListFileName(*path);
  list.setFilterListChanged(!written);
}

bool TFilterListCommands::closeQuery(bool quitWhenDone) {
  commitShownEntry(list);
  showSelectedEntry(list);
  if (!list.filterListChanged() || quitWhenDone)
    return true;
  const std::int16_t answer = ask ? ask(kSaveBeforeExit) : std::int16_t{kAnswerCancel};
  if (answer == kAnswerNo)
    return true;
  if (answer == kAnswerYes) {
    save();
    return !list.filterListChanged();
  }
  return false;
}

} // namespace tessik
