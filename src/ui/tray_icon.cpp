/*
 * Derives the tray tip from a filter list's title and runs the notification-area icon. Without a
 * tray the icon pointer stays null, and the other methods test it before use.
 */
#include "ui/tray_icon.h"

#include "model/filter_list_document.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace tessik {

namespace {

QString cutTip(const QString& text) {
  if (text.size() <= kTrayTipLength) {
    return text;
  }
  // A surrogate pair takes two units: when its first half is at index 62, the cut moves back to 62
  // units so that the pair goes as a whole.
  qsizetype length = kTrayTipLength;
  // Never half a character.
  if (text.at(length - 1).isHighSurrogate()) {
    --length;
  }
  return text.left(length);
}

} // namespace

QString trayTip(const TFilterListDocument& doc) {
  if (doc.filterListFileName.empty()) {
    return {};
  }
  std::string title = doc.applicationTitle();
  constexpr std::string_view modified = " (modified)";
  // The suffix is dropped only for a changed list, so an unchanged file whose own name ends in "
  // (modified)" keeps it.
  if (doc.filterListChanged() && title.ends_with(modified)) {
    title.resize(title.size() - modified.size());
  }
  // The title holds a file name, which is in the file system's encoding.
  return cutTip(QFile::decodeName(QByteArray::fromStdString(title)));
}

// Qt's parent chain frees everything: the window owns this object, which owns the icon. The menu
// stays the caller's.
TTrayIcon::TTrayIcon(QMenu& taskMenu, QWidget& window, std::function<void()> clearClipboard)
    : QObject(&window), tipText(QStringLiteral("Tessik")) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    return;
  }
  icon = new QSystemTrayIcon(QApplication::windowIcon(), this);
  icon->setObjectName(QStringLiteral("trayIcon"));
  icon->setToolTip(tipText);
  icon->setContextMenu(&taskMenu);
  connect(icon, &QSystemTrayIcon::activated, this,
          [&window,
           clearClipboard = std::move(clearClipboard)](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
              clearClipboard();
            } else if (reason == QSystemTrayIcon::Context) {
              window.showMinimized();
            }
          });
  icon->show();
}

TTrayIcon::~TTrayIcon() {
  if (icon) {
    icon->hide();
  }
}

void TTrayIcon::setTrayTip(const QString& text) {
  tipText = cutTip(text);
  if (icon) {
    icon->setToolTip(tipText);
  }
}

} // namespace tessik
