#include "ui/entry_list.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>

namespace tessik {

TEntryList::TEntryList(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("entryList"));
  setAccessibleName(QStringLiteral("Filter list"));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
}

// Empty space below the rows gives `count()`, one past the last row: with four rows, 4.
int TEntryList::dropPosition(const QPoint& point) const {
  QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : count();
}

void TEntryList::startDrag(Qt::DropActions supportedActions) {
  emit dragStarting();
  // The base call returns only once the drag ends, so the signal has to come first.
  QListWidget::startDrag(supportedActions);
}

bool TEntryList::accepts(QDropEvent* event) const {
  if (event->source() != this || !canMove) {
    return false;
  }
  return canMove(currentRow(), dropPosition(event->position().toPoint()));
}

void TEntryList::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TEntryList::dragMoveEvent(QDragMoveEvent* event) {
  // The base class handles scrolling and the drop indicator, but its verdict is overridden below.
  QListWidget::dragMoveEvent(event);
  if (accepts(event)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TEntryList::dropEvent(QDropEvent* event) {
  if (!accepts(event)) {
    event->ignore();
    return;
  }
  int from = currentRow();
  int to = dropPosition(event->position().toPoint());
  // The window moves the entry and shows the rows again; the view itself moves nothing.
  event->setDropAction(Qt::IgnoreAction);
  // With the ignore action, the base `startDrag` doesn't remove the dragged row afterwards.
  event->accept();
  emit moveRequested(from, to);
}

void TEntryList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    emit deletePressed();
    return;
  }
  QListWidget::keyPressEvent(event);
}

} // namespace tessik
