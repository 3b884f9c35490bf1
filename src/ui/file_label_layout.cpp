#include "ui/file_label_layout.h"

namespace tessik {

TPathParts splitPath(const QString& fileName, const QString& separator) {
  TPathParts split;
  if (separator.isEmpty()) {
    split.parts << fileName;
    return split;
  }
  split.parts = fileName.split(separator);
  const QString& first = split.parts.front();
  const bool drive = first.size() > 1 && first.endsWith(QLatin1Char(':'));
  const bool root = first.isEmpty() && split.parts.size() > 1;
  split.hasDrive = drive || root;
  return split;
}

QString layoutCaption(const QString& fileName, const TPathParts& split, const QString& separator,
                      TDirection direction, int width,
                      const std::function<int(const QString&)>& textWidth) {
  if (fileName.isEmpty() || textWidth(fileName) <= width || split.parts.isEmpty()) {
    return fileName;
  }
  const QString ellipsis = QStringLiteral("...") + separator;
  const QString& last = split.parts.back();
  const int lastAndEllipsis = textWidth(last) + textWidth(ellipsis);
  if (lastAndEllipsis >= width) {
    return last;
  }
  const QString first = split.hasDrive ? split.parts.front() + separator : QString();
  const int base = lastAndEllipsis + textWidth(first);
  if (base >= width) {
    return ellipsis + last;
  }
  const qsizetype lastIndex = split.parts.size() - 1;
  QString middle;
  if (direction == TDirection::drFromLeft) {
    for (qsizetype i = lastIndex - 1; i >= 1; --i) {
      QString longer = split.parts[i] + separator + middle;
      if (base + textWidth(longer) > width) {
        break;
      }
      middle = std::move(longer);
    }
    return first + ellipsis + middle + last;
  }
  for (qsizetype i = 1; i < lastIndex; ++i) {
    QString longer = middle + split.parts[i] + separator;
    if (base + textWidth(longer) > width) {
      break;
    }
    middle = std::move(longer);
  }
  return first + middle + ellipsis + last;
}

} // namespace tessik
