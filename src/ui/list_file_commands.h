#pragma once

#include "model/filter_list_commands.h"
#include "ui/window_part.h"

#include <optional>
#include <string>
#include <vector>

class QAction;

namespace tessik {

/// The filter list files of the File menu and their tool buttons: "&New...", "&Open...",
/// "&Insert...", "&Save" and "Save &as...", the history of the last five lists, and the question
/// before the window closes with unsaved changes. The model's list commands do the work; this
/// part asks, chooses files and shows the outcome.
class TListFileCommands : public TWindowPart {
  Q_OBJECT

public:
  explicit TListFileCommands(TMainWindow& window);

  TFilterListCommands& commands() { return commands_; }

  void newFilterList();
  void openFilterList();
  void insertFilterList();
  void saveFilterList();
  void saveFilterListAs();
  /// Opens the list a history item names.
  void openHistoryItem(QAction* item);
  /// Puts the history items back into the File menu, before the separator above "E&xit".
  void rebuildHistoryMenu();

  /// May the window close? Asks to save a changed list unless the program quits after its runs.
  bool mayClose(bool quitWhenDone);

  TFileHistory::Places history() const { return commands_.history.places(); }
  void setHistory(const TFileHistory::Places& places);

private:
  /// A filter list file chosen in the open dialog titled `title`, as a full path.
  std::optional<std::string> chooseListFile(const QString& title);

  TFilterListCommands commands_;
  std::vector<QAction*> historyItems;
};

} // namespace tessik
