#pragma once

#include <QIcon>
#include <QString>

namespace tessik {

/// The picture of a tool button, by the button's hint ("New", "Sort", "Centre"...): the desktop
/// theme's icon of the freedesktop.org name where the theme has one, else a bundled picture of
/// the button's job, drawn at the size and pixel ratio it is shown at.
QIcon toolIcon(const QString& hint);

/// The program's own icon (window, about box), drawn at any size.
QIcon applicationIcon();

} // namespace tessik
