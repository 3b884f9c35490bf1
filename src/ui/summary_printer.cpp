/*
 * Prints plain text by drawing it line by line with one painter, whose begin and end open and
 * close the print job.
 */
#include "ui/summary_printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace tessik {

bool printText(QPrinter& printer, const QString& text) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    return false;
  }
  const QRect page = painter.viewport();
  const QFontMetrics metrics(painter.font(), &printer);
  const int step = metrics.lineSpacing();
  int y = 0;
  QStringList lines = text.split(QLatin1Char('\n'));
  // split leaves an empty piece after a final newline; "a\n" must print one line, not two.
  if (text.endsWith(QLatin1Char('\n'))) {
    lines.removeLast();
  }
  for (const QString& line : lines) {
    // The y > 0 test avoids a blank page before a line that is taller than the page.
    if (y + step > page.height() && y > 0) {
      printer.newPage();
      y = 0;
    }
    painter.drawText(0, y + metrics.ascent(), line);
    y += step;
  }
  return painter.end();
}

} // namespace tessik
