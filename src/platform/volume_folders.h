#pragma once

#include <string>

namespace tessik {

/// The top folder of the mounted file system that holds `folder` (absolute, links resolved):
/// the mount point itself, found by the kernel's mark on it, or by the device changing on the
/// way up where the kernel gives no mark.
std::string mountTopOf(const std::string& folder);

/// Whether `path` is a folder of this user that only this user may enter, as a trash folder on
/// a mounted volume must be: a folder, not a link, owned by the effective user, mode 0700.
bool isPrivateFolder(const std::string& path);

/// Makes `path` a private folder (mode 0700) when it is missing; true when it is one at the end.
/// An entry that is there but is not one is left as it is: a link, a file, another user's folder
/// or one that others may enter.
bool makePrivateFolder(const std::string& path);

} // namespace tessik
