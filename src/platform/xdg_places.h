#pragma once

// Where the freedesktop.org conventions keep a user's and the system's desktop files.

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The base folders of the XDG conventions, each without a trailing '/'. An environment variable
/// that is unset, empty or relative gives the convention's default.
struct TXdgPlaces {
  std::string home;                         ///< $HOME
  std::string dataHome;                     ///< $XDG_DATA_HOME or ~/.local/share
  std::string configHome;                   ///< $XDG_CONFIG_HOME or ~/.config
  std::vector<std::string> dataDirs;        ///< $XDG_DATA_DIRS or /usr/local/share, /usr/share
  std::vector<std::string> configDirs;      ///< $XDG_CONFIG_DIRS or /etc/xdg
  std::vector<std::string> currentDesktops; ///< $XDG_CURRENT_DESKTOP, lower case, in order

  /// Read from the environment now.
  static TXdgPlaces fromEnvironment();

  /// The user's applications folder: dataHome + "/applications".
  std::string userApplications() const { return dataHome + "/applications"; }
};

/// The user's desktop folder as `xdg-user-dir DESKTOP` tells it: XDG_DESKTOP_DIR from
/// configHome + "/user-dirs.dirs" (a "$HOME/..." or an absolute value), else the environment's
/// XDG_DESKTOP_DIR, else home + "/Desktop". No trailing '/'.
std::string userDesktopFolder(const TXdgPlaces& places);

/// The folder that the value of an XDG_*_DIR line of a user-dirs.dirs file names (the text after
/// '=', for example "\"$HOME/Desktop\""). Empty when the value is not of the file's form.
std::string parseUserDirValue(std::string_view value, std::string_view home);

/// The full path of `program` found along PATH (or `program` itself when it holds a '/'), when
/// it names an executable regular file; empty otherwise.
std::string findExecutable(std::string_view program);

} // namespace tessik
