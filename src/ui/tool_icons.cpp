#include "ui/tool_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <functional>
#include <initializer_list>

namespace tessik {

namespace {

/// Draws a picture on a 24 by 24 grid, scaled to whatever size and pixel ratio is asked for, so
/// the bundled pictures stay sharp on a screen of any scale.
using TDrawing = std::function<void(QPainter&)>;

class TDrawnIconEngine : public QIconEngine {
public:
  explicit TDrawnIconEngine(TDrawing drawing) : drawing(std::move(drawing)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const qreal side = qMin(rect.width(), rect.height());
    painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    painter->scale(side / 24.0, side / 24.0);
    if (mode == QIcon::Disabled) {
      painter->setOpacity(0.4);
    }
    drawing(*painter);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    QPixmap picture(size * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return picture;
  }

  QIconEngine* clone() const override { return new TDrawnIconEngine(drawing); }

  // Any size can be drawn; these are offered to those that pick one (the window manager's icon).
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
  }

private:
  TDrawing drawing;
};

QIcon drawn(TDrawing drawing) {
  return QIcon(new TDrawnIconEngine(std::move(drawing)));
}

/// The first of `names` the desktop's icon theme has, else `fallback`.
QIcon themed(std::initializer_list<const char*> names, const QIcon& fallback) {
  for (const char* name : names) {
    if (QIcon::hasThemeIcon(QLatin1String(name))) {
      return QIcon::fromTheme(QLatin1String(name));
    }
  }
  return fallback;
}

QIcon standard(QStyle::StandardPixmap pixmap) {
  return QApplication::style()->standardIcon(pixmap);
}

/// Lines of text as the justification buttons show them.
QIcon lines(Qt::Alignment alignment) {
  return drawn([alignment](QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::FlatCap));
    const int widths[] = {18, 12, 16, 8};
    for (int i = 0; i < 4; ++i) {
      const qreal w = widths[i];
      const qreal x = alignment == Qt::AlignRight ? 21 - w : 12 - w / 2;
      p.drawLine(QPointF(x, 5 + i * 5), QPointF(x + w, 5 + i * 5));
    }
  });
}

/// A short word on a coloured tile.
QIcon word(const QString& text, const QColor& colour) {
  return drawn([text, colour](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 3, 22, 18), 4, 4);
    QFont font = p.font();
    font.setPixelSize(text.size() > 2 ? 9 : 11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 3, 24, 18), Qt::AlignCenter, text);
  });
}

} // namespace

QIcon toolIcon(const QString& hint) {
  // The freedesktop.org names first, so the buttons look like the rest of the desktop.
  if (hint == QLatin1String("New")) {
    return themed({"document-new"}, standard(QStyle::SP_FileIcon));
  }
  if (hint == QLatin1String("Open")) {
    return themed({"document-open"}, standard(QStyle::SP_DialogOpenButton));
  }
  if (hint == QLatin1String("Save")) {
    return themed({"document-save"}, standard(QStyle::SP_DialogSaveButton));
  }
  if (hint == QLatin1String("Insert")) {
    return themed({"document-import", "insert-object"}, standard(QStyle::SP_FileDialogNewFolder));
  }
  if (hint == QLatin1String("Print")) {
    return themed({"document-print"}, word(QStringLiteral("P"), QColor(90, 90, 90)));
  }
  if (hint == QLatin1String("Show clipboard")) {
    return themed({"edit-paste"}, word(QStringLiteral("C"), QColor(120, 80, 30)));
  }
  if (hint == QLatin1String("Text editor")) {
    return themed({"accessories-text-editor", "text-editor"},
                  word(QStringLiteral("T"), QColor(30, 100, 160)));
  }
  if (hint == QLatin1String("Word processor")) {
    return themed({"x-office-document", "libreoffice-writer"},
                  word(QStringLiteral("W"), QColor(30, 60, 140)));
  }
  if (hint == QLatin1String("Search and replace")) {
    return themed({"edit-find-replace"}, word(QStringLiteral("S/R"), QColor(180, 90, 20)));
  }
  if (hint == QLatin1String("Convert end of line characters")) {
    return word(QStringLiteral("EOL"), QColor(30, 130, 70));
  }
  if (hint == QLatin1String("Sort")) {
    return themed({"view-sort-ascending"}, word(QStringLiteral("A-Z"), QColor(120, 50, 150)));
  }
  if (hint == QLatin1String("Add line numbers")) {
    return word(QStringLiteral("10"), QColor(40, 110, 130));
  }
  if (hint == QLatin1String("Extract email addresses")) {
    return word(QStringLiteral("@"), QColor(160, 40, 60));
  }
  if (hint == QLatin1String("Centre")) {
    return themed({"format-justify-center"}, lines(Qt::AlignHCenter));
  }
  if (hint == QLatin1String("Right justify")) {
    return themed({"format-justify-right"}, lines(Qt::AlignRight));
  }
  return {};
}

QIcon applicationIcon() {
  return drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 100, 160));
    p.drawRoundedRect(QRectF(0, 0, 24, 24), 4, 4);
    QFont font = p.font();
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("T"));
  });
}

} // namespace tessik
