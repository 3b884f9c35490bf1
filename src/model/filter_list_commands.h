#pragma once

#include "model/file_history.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessik {

class TFilterListDocument;

/// The filter list commands of the File menu as the window and the command line both use them:
/// New, Open, Insert, Save, Save as, the close question and the history. Questions, file choices
/// and messages go through the hooks; an unset hook answers No, chooses nothing and shows
/// nothing.
class TFilterListCommands {
public:
  explicit TFilterListCommands(TFilterListDocument& list);

  /// A question with Yes, No and Cancel; returns kAnswerYes, kAnswerNo or kAnswerCancel.
  std::function<std::int16_t(const std::string&)> ask;
  /// The save dialog ("Save Filter List", overwrite question), starting with `start`.
  std::function<std::optional<std::string>(const std::string& start)> chooseSaveFile;
  /// A write error, in a message box.
  std::function<void(const std::string&)> showError;
  /// A read error (the window's logError: a box, or the status line and the log).
  std::function<void(const std::string&)> logError;
  std::function<void(const std::string&)> statusText;
  /// The history changed: the menu is built again.
  std::function<void()> onHistoryChanged;

  TFileHistory history;
  void addToFileHistory(const std::string& path);

  /// Reads a filter list file into the list. Opening (not `insertMode`, with `applyListSettings`)
  /// first asks to save a changed list (Cancel, or a save that leaves it changed, loads nothing),
  /// then names the list after the file and puts it in the history, before reading. A read error
  /// goes to logError; the list keeps what was read. True when the file was read.
  bool loadFilterList(const std::string& path, bool insertMode, bool applyListSettings);
  /// Writes the list, its comments and file list; the history takes the path. A write error is
  /// shown and the save counts as failed.
  bool saveFilterList(const std::string& path);

  /// "&New...": asks, then empties files and comments and starts an untitled list.
  bool newList();
  /// "&Open..." of the chosen file.
  void open(const std::string& path);
  /// "&Insert..." of the chosen file: its conversions go before the selected entry (position 1
  /// when nothing or the input entry is selected); the list is then changed.
  void insert(const std::string& path);
  /// "&Save": "Save as" for an untitled list.
  void save();
  void saveAs();
  /// May the window close? Asks to save a changed list unless the program quits after a
  /// command-line run.
  bool closeQuery(bool quitWhenDone);

private:
  void status(const std::string& text);

  TFilterListDocument& list;
};

/// The user's text for a filter list file that could not be read: names the file and, where the
/// system tells one, the reason.
std::string listReadErrorText(const std::exception& error, const std::string& path, int cause);

} // namespace tessik
