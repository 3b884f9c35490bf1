/*
 * Turns a button's hint into an icon through a chain of exact text comparisons, where the first
 * match returns. Some hints ask the desktop theme first and fall back on a standard icon of the
 * widget style or on a painted badge; the conversions are painted straight away. The painting
 * needs a running QApplication, as does the style lookup.
 */
#include "ui/tool_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace tessik {

namespace {

// The fallback is fetched from the style on each call, even when the theme has the icon.
QIcon themed(const char* name, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}

/// Lines of text as the justification buttons show them.
QIcon lines(Qt::Alignment alignment) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QPen(QColor(40, 40, 40), 2));
  const int widths[] = {18, 12, 16, 8};
  for (int i = 0; i < 4; ++i) {
    int w = widths[i];
    // Right-aligned lines all end at x = 21: width 18 starts at 3, width 8 at 13. Otherwise each
    // line is centred on x = 12, so width 8 runs from 8 to 16.
    int x = alignment == Qt::AlignRight ? 21 - w : 12 - w / 2;
    p.drawLine(x, 5 + i * 5, x + w, 5 + i * 5);
  }
  return QIcon(pixmap);
}

/// A short word drawn as the button's picture.
QIcon word(const QString& text, const QColor& colour) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(1, 3, 22, 18), 4, 4);
  QFont font = p.font();
  // Three characters such as "EOL" get the smaller size to fit the badge, which is 22 pixels wide;
  // one or two get 11.
  font.setPixelSize(text.size() > 2 ? 9 : 11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 3, 24, 18), Qt::AlignCenter, text);
  return QIcon(pixmap);
}

} // namespace

// The comparison is case-sensitive and takes the whole hint, so a button whose hint text is
// changed loses its picture unless the text here changes too.
QIcon toolIcon(const QString& hint) {
  if (hint == QLatin1String("New")) {
    return themed("document-new", QStyle::SP_FileIcon);
  }
  if (hint == QLatin1String("Open")) {
    return themed("document-open", QStyle::SP_DialogOpenButton);
  }
  if (hint == QLatin1String("Save")) {
    return themed("document-save", QStyle::SP_DialogSaveButton);
  }
  if (hint == QLatin1String("Insert")) {
    return themed("insert-text", QStyle::SP_FileDialogNewFolder);
  }
  if (hint == QLatin1String("Print")) {
    return QIcon::fromTheme(QStringLiteral("document-print"),
                            word(QStringLiteral("P"), QColor(90, 90, 90)));
  }
  if (hint == QLatin1String("Show clipboard")) {
    return QIcon::fromTheme(QStringLiteral("edit-paste"),
                            word(QStringLiteral("C"), QColor(120, 80, 30)));
  }
  if (hint == QLatin1String("NotePad")) {
    return QIcon::fromTheme(QStringLiteral("accessories-text-editor"),
                            word(QStringLiteral("N"), QColor(30, 100, 160)));
  }
  if (hint == QLatin1String("WordPad")) {
    return QIcon::fromTheme(QStringLiteral("x-office-document"),
                            word(QStringLiteral("W"), QColor(30, 60, 140)));
  }
  if (hint == QLatin1String("Search and replace")) {
    return word(QStringLiteral("S/R"), QColor(180, 90, 20));
  }
  if (hint == QLatin1String("Convert end of line characters")) {
    return word(QStringLiteral("EOL"), QColor(30, 130, 70));
  }
  if (hint == QLatin1String("Sort")) {
    return word(QStringLiteral("A-Z"), QColor(120, 50, 150));
  }
  if (hint == QLatin1String("Add line numbers")) {
    return word(QStringLiteral("10"), QColor(40, 110, 130));
  }
  if (hint == QLatin1String("Extract email addresses")) {
    return word(QStringLiteral("@"), QColor(160, 40, 60));
  }
  if (hint == QLatin1String("Centre")) {
    return lines(Qt::AlignHCenter);
  }
  if (hint == QLatin1String("Right justify")) {
    return lines(Qt::AlignRight);
  }
  // A hint without a match gives a null icon, not an error.
  return {};
}

// Paints the same picture at four sizes so that Qt can pick a close one instead of scaling. The
// measures follow the size: at 48 the corner radius is 8 and the letter 36 pixels.
QIcon applicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 100, 160));
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont font = p.font();
    font.setPixelSize(size * 3 / 4);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("T"));
    icon.addPixmap(pixmap);
  }
  return icon;
}

} // namespace tessik
