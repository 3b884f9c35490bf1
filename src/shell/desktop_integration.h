#pragma once

// How the program ties itself into a freedesktop.org desktop: a file type for filter list files
// with the program as their default application, a second entry that runs a list from the file
// manager's "Open With", the launcher in the user's applications (rewritten at every start, with
// the uninstall action), the shortcut on the desktop, and their removal.

#include "platform/xdg_places.h"

#include <string>
#include <string_view>

namespace tessik {

/// The file type of filter list files.
inline constexpr std::string_view kFilterListMimeType = "application/x-tessik-filter";
/// The type of recipes, filter lists kept as text: a kind of plain text, so the user's editor
/// stays its default and Tessik is offered beside it.
inline constexpr std::string_view kRecipeMimeType = "text/x-tessik-recipe";
/// The desktop file IDs: the program (opens a list) and the entry that runs a list and ends.
inline constexpr std::string_view kLauncherId = "tessik.desktop";
inline constexpr std::string_view kRunEntryId = "tessik-run.desktop";
/// The file in mime/packages that defines the type.
inline constexpr std::string_view kMimePackageName = "tessik.xml";

/// Where the desktop files go, and the program they start.
struct TDesktopPlaces {
  TXdgPlaces xdg;
  std::string desktopFolder; ///< the user's desktop
  std::string programPath;   ///< the window program's full path
  std::string settingsFile;  ///< the settings store

  /// The places the environment gives now, for the program at `programPath`.
  static TDesktopPlaces current(std::string programPath);

  std::string launcherPath() const;
  std::string runEntryPath() const;
  std::string mimePackagePath() const;
  std::string mimeAppsPath() const;
};

/// The desktop entries the program writes or installs.
enum class TDesktopEntryKind {
  /// The user's launcher: opens filter list files, has the uninstall action. It takes the place of
  /// the system's launcher of the same ID, so it names the file type as that one does.
  launcher,
  installedLauncher, ///< the system's launcher that a package installs (program along PATH)
  runEntry,          ///< runs the list and ends, shown only under "Open With"
  desktopShortcut,   ///< the launcher on the desktop: the program, started in its folder
};

/// The text of a desktop entry of `kind` that starts `programPath`.
std::string desktopEntryText(TDesktopEntryKind kind, std::string_view programPath);

/// The shared-mime-info definition of the filter list type (glob "*.fll", the signature "TPF0")
/// and of the recipe type (glob "*.tessik", a kind of text/plain)
/// at offset 0, the comment "Tessik Filter".
std::string filterListMimeTypeXml();

/// The status text after "Create desktop &shortcut" succeeded.
inline constexpr std::string_view kShortcutCreatedText =
    "Desktop icon and .fll association created";

/// Defines the filter list type in the user's data folder and updates the desktop's type database,
/// writes the launcher and the run entry, and makes the launcher the type's default in the user's
/// mimeapps.list (other lines kept). Empty when all went well, else a text naming the file that
/// could not be written (or the database that could not be updated) and why.
std::string writeFileAssociation(const TDesktopPlaces& places);

/// Writes the launcher `name` + ".desktop" on the user's desktop (replacing one that is there),
/// executable, so the desktop lets it start the program. Empty or the failure, as above.
std::string createDesktopShortcut(const TDesktopPlaces& places, std::string_view name);

/// "Create desktop &shortcut": the shortcut "Tessik" and the association; the status text to show,
/// kShortcutCreatedText or what went wrong.
std::string createShortcutAndAssociation(const TDesktopPlaces& places);

/// Rewrites the user's launcher (and, while filter list files are associated, the run entry) for
/// the program as it is now, so moving the program and starting it once mends them. Files that
/// already say the same are not touched. Failures are silent: the program starts all the same.
void writeUninstallEntry(const TDesktopPlaces& places);

/// True when the user's data folder defines the filter list type.
bool isFileTypeAssociated(const TDesktopPlaces& places);

/// Removes what the program put into the desktop: the user's launcher and run entry, the file
/// type, the program's lines in mimeapps.list, and the settings store. The desktop shortcut and
/// the program's own files stay. Missing files are skipped silently.
void removeRegistryEntries(const TDesktopPlaces& places);

} // namespace tessik
