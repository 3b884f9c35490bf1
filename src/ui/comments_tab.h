#pragma once

#include "ui/window_part.h"

class QPlainTextEdit;

namespace tessik {

/// The "&Comments" tab: the list's free text, kept with CR LF line ends in the document and
/// saved with the list.
class TCommentsTab : public TTabPart {
  Q_OBJECT

public:
  explicit TCommentsTab(TMainWindow& window);

  QPlainTextEdit& memo() { return *memo_; }
  bool isEmpty() const;
  /// Shows the document's comments; showing them is no edit.
  void showComments();
  /// Empties the comments of a new list, without an edit.
  void clearComments();

  /// Deletes the selected text.
  void removeSelected() override;
  /// Asks, then empties the comments.
  void removeAll() override;

private:
  void commentsEdited();

  QPlainTextEdit* memo_ = nullptr;
};

} // namespace tessik
