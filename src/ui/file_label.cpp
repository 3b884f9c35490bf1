/*
 * Fits a path into the label's width. A new name or separator is first split into parts and then
 * laid out; a new direction, size or position only repeats the layout, with the parts already at
 * hand. Setting a value that is already there returns early and costs no layout.
 */
#include "ui/file_label.h"

#include <QFontMetrics>

namespace tessik {

TFileLabel::TFileLabel(QWidget* parent) : QLabel(parent) {
  setWordWrap(false);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TFileLabel::setFileName(const QString& name) {
  if (name == FileName) {
    return;
  }
  FileName = name;
  splitPath();
  layoutCaption();
}

void TFileLabel::setDirection(TDirection direction) {
  if (direction == Direction) {
    return;
  }
  Direction = direction;
  layoutCaption();
}

void TFileLabel::setSeparator(const QString& separator) {
  if (separator == Separator) {
    return;
  }
  Separator = separator;
  splitPath();
  layoutCaption();
}

QSize TFileLabel::sizeHint() const {
  // The label's size is its owner's choice, never its text's.
  return {width(), QLabel::sizeHint().height()};
}

// The zero width lets a layout make the label narrower than its text; resizeEvent then shortens
// the caption to the room left.
QSize TFileLabel::minimumSizeHint() const {
  return {0, QLabel::minimumSizeHint().height()};
}

void TFileLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  layoutCaption();
}

void TFileLabel::moveEvent(QMoveEvent* event) {
  QLabel::moveEvent(event);
  layoutCaption();
}

void TFileLabel::splitPath() {
  parts = tessik::splitPath(FileName, Separator);
}

void TFileLabel::layoutCaption() {
  // The font is read at each layout, so widths are measured with the one in use now.
  const QFontMetrics metrics(font());
  const int room = contentsRect().width();
  setText(tessik::layoutCaption(
      FileName, parts, Separator, Direction, room,
      [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }));
}

} // namespace tessik
