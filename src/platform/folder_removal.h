#pragma once

#include <string>

namespace tessik {

/// Removes the entry `name` of the folder open as `folderFd`, and when it is a folder, all it
/// holds. Links are removed themselves, never followed, so nothing outside the entry is touched
/// even when the tree changes meanwhile. Each folder is opened once and its entries unlinked
/// through it, without examining each. Entries already gone count as removed; true when `name`
/// is gone at the end.
bool removeTreeAt(int folderFd, const std::string& name);

} // namespace tessik
