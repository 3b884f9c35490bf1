#pragma once

#include <QListWidget>
#include <functional>

namespace tessik {

/// The list of entries, the input entry first and the output entry last. It shows the rows the
/// window gives it and leaves every change of order to the window: a drag asks `canMove` while it
/// moves over the rows and, when dropped where allowed, reports the move instead of moving the
/// row itself.
class TEntryList : public QListWidget {
  Q_OBJECT

public:
  explicit TEntryList(QWidget* parent = nullptr);

  /// Whether the row at `from` may go to position `to` (`to` may be the count: below the last).
  std::function<bool(int from, int to)> canMove;

  /// The position a drop at `point` (viewport coordinates) goes to: the row under it, or the
  /// count when the point is below the last row.
  int dropPosition(const QPoint& point) const;

signals:
  void dragStarting();
  void moveRequested(int from, int to);
  void deletePressed();

protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool accepts(QDropEvent* event) const;
};

} // namespace tessik
