#pragma once

// Which installed application opens a type of file, as the freedesktop.org rules for desktop
// entries and mimeapps.list choose it.

#include "platform/xdg_places.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// An installed desktop entry of an application, as far as starting it needs.
struct TDesktopApplication {
  std::string id;            ///< the desktop file ID, "org.example.Editor.desktop"
  std::string path;          ///< the file it was read from
  std::string name;          ///< Name
  std::string exec;          ///< Exec, its key-file escapes undone
  std::string icon;          ///< Icon
  std::string workingFolder; ///< Path
  bool terminal = false;     ///< Terminal=true: it needs a terminal window
};

/// Reads the desktop entry in `text` as the application `id` read from `path`. nullopt when it is
/// not one that may be started: not Type=Application, Hidden=true, no Exec, or a TryExec program
/// that is not installed.
std::optional<TDesktopApplication> readDesktopApplication(std::string_view text, std::string id,
                                                          std::string path);

/// The desktop entry whose ID is `id`, from the first applications folder that has it (the user's
/// data folder first, then the system's; "a-b.desktop" is also "a/b.desktop"), as
/// readDesktopApplication takes it.
std::optional<TDesktopApplication> findDesktopApplication(const TXdgPlaces& places,
                                                          std::string_view id);

/// The mimeapps.list files in the order they count: the config folders, then the data folders'
/// applications folders; in each folder the current desktops' own lists before the common one.
std::vector<std::string> mimeAppsLists(const TXdgPlaces& places);

/// The application that opens files of `mimeType`: the first installed default that a
/// mimeapps.list names, else the first installed association (a list's Added Associations, then
/// the desktop entries whose MimeType names it), leaving out those a list removes. nullopt when
/// no application opens the type.
std::optional<TDesktopApplication> defaultApplicationFor(const TXdgPlaces& places,
                                                         std::string_view mimeType);

} // namespace tessik
