#pragma once

#include "ui/file_label_layout.h"

#include <QLabel>

namespace tessik {

/// A label that shows a path shortened with "..." so that it fits its width, laid out again on
/// every change of its size or position; it never sizes itself to its text and never wraps.
class TFileLabel : public QLabel {
  Q_OBJECT

public:
  explicit TFileLabel(QWidget* parent = nullptr);

  QString fileName() const { return FileName; }
  void setFileName(const QString& name);
  TDirection direction() const { return Direction; }
  void setDirection(TDirection direction);
  QString separator() const { return Separator; }
  void setSeparator(const QString& separator);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

private:
  void splitPath();
  void layoutCaption();

  QString FileName;
  TDirection Direction = TDirection::drFromLeft;
  QString Separator = QStringLiteral("/");
  TPathParts parts;
};

} // namespace tessik
