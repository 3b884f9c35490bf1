#pragma once

#include "shell/data_folders.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace tessik {

/// A menu caption showing `name` (in the file system's encoding) as it is: an '&' in it is not a
/// mnemonic.
QString folderItemCaption(const std::string& name);
/// The path a folder item stands for.
std::string folderItemPath(const QAction& item);

/// Replaces every item after the first `fixedCount` actions of `menu` (the last of which is the
/// separator, shown only when items follow it) by one item per file. Each item keeps its path,
/// so a click never depends on the caption; `onClick` is given that path.
void fillFolderItems(QMenu& menu, int fixedCount, const std::vector<TFolderItem>& items,
                     const std::function<void(const std::string& path)>& onClick);

/// The folders a menu of that kind lists, the user's first; the user's folder is created when it
/// is missing (`problem` tells why it could not be).
std::vector<std::string> menuFolders(TDataKind kind, std::string& problem);

} // namespace tessik
