/*
 * Derives the button states from one snapshot of the window and keeps nothing between calls.
 */
#include "ui/button_rules.h"

namespace tessik {

TButtonStates buttonStates(const TButtonInputs& in) {
  TButtonStates s;
  switch (in.tab) {
  case TWindowTab::FilterList:
    // The first and the last entry cannot be removed: of 4 entries only 1 and 2 qualify, and -1
    // for no selection fails too.
    s.remove = in.entryCount > 2 && in.selectedEntry > 0 && in.selectedEntry < in.entryCount - 1;
    s.removeAll = in.entryCount > 2;
    break;
  case TWindowTab::Files:
    s.remove = in.selectedFiles > 0;
    s.removeAll = in.fileCount > 0;
    break;
  case TWindowTab::Comments:
    s.remove = !in.commentsEmpty;
    s.removeAll = !in.commentsEmpty;
    break;
  }
  s.back = in.tab != TWindowTab::FilterList;
  s.next = in.tab != TWindowTab::Comments;
  s.go = in.fileCount > 0 || in.clipboardInput;
  s.view = in.selectedFiles > 0;
  return s;
}

} // namespace tessik
