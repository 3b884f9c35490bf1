#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The two kinds of file the window lists in a menu.
enum class TDataKind { TaskMenu, Maps };

/// The folder of the user's own files of that kind, with a trailing '/': "TaskMenu" or "Maps"
/// in $TESSIK_DATA_HOME when set, else in $XDG_DATA_HOME/tessik, else in
/// $HOME/.local/share/tessik.
std::string userDataFolder(TDataKind kind);
/// The user's folder, created (with its parents) when missing; "" with `problem` set when it
/// cannot be made.
std::string makeUserDataFolder(TDataKind kind, std::string& problem);
/// The folder shipped with the installed program, read-only, with a trailing '/':
/// $TESSIK_SHARE_DIR/KIND when set, else `programFolder`/../share/tessik/KIND.
std::string shippedDataFolder(TDataKind kind, std::string_view programFolder);

/// One file listed in a menu: the caption shown and the full path it stands for.
struct TFolderItem {
  std::string caption;
  std::string path;
};

/// The regular files of each folder (links to files included) whose name ends in `extension`
/// in any case (".fll", ".map"), each folder's names sorted bytewise, the folders in the order
/// given. The caption is the name up to the first occurrence of the extension, found without
/// regard to case. A name already listed from an earlier folder is left out, so the user's copy
/// hides the shipped one; a missing or unreadable folder lists nothing.
std::vector<TFolderItem> scanDataFolders(const std::vector<std::string>& folders,
                                         std::string_view extension);
/// The same for files whose names end in any of `extensions` (".fll" and ".tessik"), listed
/// together in name order.
std::vector<TFolderItem> scanDataFolders(const std::vector<std::string>& folders,
                                         std::initializer_list<std::string_view> extensions);

} // namespace tessik
