#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessik {

/// The main window's own remembered values: the file pattern typed on the Files tab, the five
/// places of the filter list history and the width the user gave the list of entries.
struct TWindowSettings {
  std::string fileSpec;
  std::array<std::string, 5> fileHistory;
  /// In pixels; 0 when none is remembered.
  int entryListWidth = 0;
};

/// The current folder in absolute, symlink-free form with a trailing '/'.
std::string currentFolderSpec();

/// Reads "fileSpec" (default: `folder` with a trailing '/' and "*.*") and "fileHistory1" to
/// "fileHistory5" (default empty) and "entryListWidth" (default 0) into `settings`. When the store
/// cannot be opened `settings` is left as it is and false is returned.
bool loadSettings(TWindowSettings& settings, std::string_view folder);
bool loadSettings(TWindowSettings& settings); // with currentFolderSpec()

/// Writes "fileSpec", all five history places (empty places as empty texts, so a shorter
/// history replaces a longer one) and, once there is one, "entryListWidth". Nothing is written or
/// reported when the store cannot be opened.
void saveSettings(const TWindowSettings& settings);

} // namespace tessik
