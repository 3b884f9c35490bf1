#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace tessik {

class TFilterListDocument;

/// The longest tip the icon shows.
inline constexpr int kTrayTipLength = 63;

/// "Tessik - " and the name the window's title shows, cut to `kTrayTipLength` characters; empty
/// for an untitled list (which leaves the tip as it was).
QString trayTip(const TFilterListDocument& doc);

/// The notification-area icon: its menu is the task menu, a double click empties the clipboard,
/// its tip names the filter list. Desktops without a tray get no icon and lose nothing: the task
/// menu is on the window's menu bar then.
class TTrayIcon : public QObject {
  Q_OBJECT

public:
  /// Adds the icon with the tip "Tessik" when the desktop has a tray. Asking for the icon's menu
  /// minimises `window`; a double click runs `clearClipboard`.
  TTrayIcon(QMenu& taskMenu, QWidget& window, std::function<void()> clearClipboard);
  ~TTrayIcon() override;

  /// Whether the desktop showed a tray when the icon was added.
  bool available() const { return icon != nullptr; }
  /// The tip asked for, at most `kTrayTipLength` characters (kept without a tray too).
  QString tip() const { return tipText; }
  void setTrayTip(const QString& text);

private:
  QSystemTrayIcon* icon = nullptr;
  QString tipText;
};

} // namespace tessik
