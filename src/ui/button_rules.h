#pragma once

namespace tessik {

/// The window's three tabs, in order.
enum class TWindowTab { FilterList = 0, Files = 1, Comments = 2 };

/// What the bottom panel's buttons depend on.
struct TButtonInputs {
  TWindowTab tab = TWindowTab::FilterList;
  int entryCount = 0;
  int selectedEntry = -1;
  int fileCount = 0;
  int selectedFiles = 0;
  bool commentsEmpty = true;
  bool clipboardInput = false;
};

/// Which of the window's buttons are enabled.
struct TButtonStates {
  bool remove = false;
  bool removeAll = false;
  bool back = false;
  bool next = false;
  bool go = false;
  bool view = false;
};

TButtonStates buttonStates(const TButtonInputs& in);

} // namespace tessik
