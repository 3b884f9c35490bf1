#pragma once

#include <string>
#include <vector>

namespace tessik {

/// Removes the entry `name` of the folder open as `folderFd`, and when it is a folder, all it
/// holds. Links are removed themselves, never followed, so nothing outside the entry is touched
/// even when the tree changes meanwhile. Each folder is opened once and its entries unlinked
/// through it, without examining each. Entries already gone count as removed; true when `name`
/// is gone at the end. Uses system calls alone (no allocation), so a child process made by
/// fork() may call it.
bool removeTreeAt(int folderFd, const std::string& name);

/// An entry to remove: `name` in the folder open as `folderFd`.
struct TTreeToRemove {
  int folderFd;
  std::string name;
};

/// Removes `trees`, in their order, as removeTreeAt does, in a process of its own at the lowest
/// processor and disk priority, which outlives this one and holds none of its files but those
/// folders: returns at once. The caller keeps and closes its descriptors. False when no such
/// process could be started (nothing is removed then).
bool removeTreesInBackground(const std::vector<TTreeToRemove>& trees);

} // namespace tessik
