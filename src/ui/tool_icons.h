#pragma once

#include <QIcon>
#include <QString>

namespace tessik {

/// The picture of a tool button, by the button's hint ("New", "Sort", "Centre"...): the desktop
/// theme's icon where one fits, else a small drawing of the button's job.
QIcon toolIcon(const QString& hint);

/// The program's own icon (window, about box).
QIcon applicationIcon();

} // namespace tessik
