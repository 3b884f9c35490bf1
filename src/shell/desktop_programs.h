#pragma once

// The desktop's own programs that the Tools menu starts in place of the ones it names.

#include "platform/mime_apps.h"

#include <optional>
#include <string>
#include <vector>

namespace tessik {

/// The desktop's text editor: the application for plain text when it runs in a window, else the
/// first of the common graphical editors found along PATH (gnome-text-editor, gedit, kate, kwrite,
/// mousepad, pluma, xed, featherpad, l3afpad, leafpad, geany), else the plain-text application
/// that needs a terminal when a terminal program is there. nullopt when there is none.
std::optional<TDesktopApplication> findTextEditor(const TXdgPlaces& places);

/// The desktop's word processor: the application for OpenDocument text when it runs in a window,
/// else LibreOffice Writer, AbiWord or Calligra Words along PATH. nullopt when there is none.
std::optional<TDesktopApplication> findWordProcessor(const TXdgPlaces& places);

/// A character map program: GNOME Characters, gucharmap or KCharSelect, by desktop entry or along
/// PATH. nullopt when none is installed.
std::optional<TDesktopApplication> findCharacterMap(const TXdgPlaces& places);

/// A program found along PATH as an application that takes files: its Exec is the path and %F.
TDesktopApplication applicationForProgram(const std::string& path);

} // namespace tessik
