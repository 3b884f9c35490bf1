#pragma once

// A desktop of its own for tests that write desktop entries, file types, shortcuts or settings:
// HOME, the XDG folders and TESSIK_SETTINGS point into a fresh temporary folder while the object
// lives, so no test ever touches the real ones.

#include "support/temp_folder.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessik::testing {

class DesktopSandbox {
public:
  /// The system's data folder of the sandbox (XDG_DATA_DIRS) sees the machine's MIME database,
  /// so file types are known, but none of the machine's applications.
  DesktopSandbox();
  ~DesktopSandbox();
  DesktopSandbox(const DesktopSandbox&) = delete;
  DesktopSandbox& operator=(const DesktopSandbox&) = delete;

  const TempFolder& folder() const { return folder_; }
  std::string home() const { return folder_ / "home"; }
  std::string dataHome() const { return folder_ / "home/.local/share"; }
  std::string configHome() const { return folder_ / "home/.config"; }
  std::string systemData() const { return folder_ / "system"; }
  std::string settingsFile() const { return folder_ / "settings.ini"; }
  /// A folder for programs the test makes; put first on PATH by usePrivatePath.
  std::string programs() const { return folder_ / "bin"; }

  /// PATH is the sandbox's program folder alone until the sandbox ends.
  void usePrivatePath();
  /// Sets (or, with nullopt, unsets) an environment variable until the sandbox ends.
  void setVariable(const char* name, const std::optional<std::string>& value);

  /// Writes an executable shell script `name` into programs() that writes each of its arguments
  /// on a line of `record` and the folder it ran in on a last line; returns its path.
  std::string writeRecordingProgram(const std::string& name, const std::string& record) const;

private:
  TempFolder folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

/// Waits until the file `path` exists and its last line is complete (a program started without
/// waiting has written it); false when that has not happened within a minute.
bool waitForFile(const std::string& path);

} // namespace tessik::testing
