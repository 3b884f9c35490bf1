#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tessik {

class TFilterListDocument;
struct TTextPreview;

/// The Preview pane: the first megabyte of the selected file (or the clipboard) before and after
/// the current list, side by side, the changed rows marked. It is shown again shortly after each
/// edit; a list that starts an external program is run only when the user presses "&Refresh".
class TPreviewPane : public QWidget {
  Q_OBJECT

public:
  TPreviewPane(TFilterListDocument& list, QWidget* parent = nullptr);

  /// The file to show; none: the clipboard.
  void setSource(std::optional<std::string> path);
  /// Shows the preview again once the edits have paused.
  void schedule();
  /// Shows the preview now; `userAsked` allows a list that starts an external program.
  void refresh(bool userAsked = false);
  /// Called before each preview, so the entry being edited counts as it stands.
  std::function<void()> beforePreview;

  QTableWidget& rows() { return *table_; }
  QString statusText() const;
  static constexpr int kDelayMs = 200;

private:
  bool readSource(std::string& bytes);
  void showRows(const TTextPreview& preview);

  TFilterListDocument& list_;
  std::optional<std::string> path_;
  QLabel* status_ = nullptr;
  QPushButton* refreshButton_ = nullptr;
  QTableWidget* table_ = nullptr;
  QTimer* timer_ = nullptr;
};

} // namespace tessik
