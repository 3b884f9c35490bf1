#pragma once

#include "ui/status_window.h"
#include "ui/window_part.h"

#include <string>

class QBoxLayout;
class QPushButton;

namespace tessik {

class TRunPlan;
struct TRunOptions;
enum class TRunEnds;

/// Runs and undo: "&Go" and "&Clipboard" of the bottom panel, "&Undo last run" of the File menu,
/// the status windows of the runs, and what every run the window starts is asked for. Each run
/// goes through the run plan, as the command line's do; one it refuses is reported here.
class TRunCommands : public TWindowPart {
  Q_OBJECT

public:
  /// Puts "&Go" and "&Clipboard" at the end of `panel`.
  TRunCommands(TMainWindow& window, QBoxLayout& panel);
  ~TRunCommands() override;

  /// "&Go": the list over the files to process.
  void go();
  /// "&Clipboard": the list's conversions over the clipboard, in place.
  void convertClipboard();
  /// "&Undo last run": says which files of which run it would restore and, on Yes, restores
  /// them, as `tessik --undo` does.
  void undoLastRun();

  void setGoEnabled(bool enabled);
  bool goEnabled() const;

  /// What the window's runs over `ends` are asked for: as many files at once as there are
  /// processors, the remembered undo limits and the backup suffix given at start.
  TRunOptions runOptions(TRunEnds ends) const;
  /// Each original a run replaces in place stays as its name + `suffix` (none when empty).
  void setBackupSuffix(std::string suffix) { backupSuffix = std::move(suffix); }
  /// Says why `plan` was refused, in an error box (widths and sizes out of range also on the
  /// status bar); false when it was refused only for want of a filter, which each command says
  /// its own way.
  bool reportRefusedRun(const TRunPlan& plan);

  TStatusWindows& statusWindows() { return statusWindows_; }
  /// Asks whether the runs in progress may be stopped for the window to close; true when none is
  /// in progress or the answer is Yes.
  bool mayStopRunsToClose();
  /// The window closes: the runs still going are cancelled (each leaves its current file as it
  /// was) and waited for, and every status window closes with it.
  void endRunsForClosing();

private:
  void runList(TRunEnds ends);

  QPushButton* goButton = nullptr;
  QPushButton* clipboardButton = nullptr;
  TStatusWindows statusWindows_;
  std::string backupSuffix;
};

} // namespace tessik
