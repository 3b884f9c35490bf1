#pragma once

// Whole reads and replacing writes of small text files: desktop entries, type definitions, lists.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace tessik {

/// The whole content of the file `path` into `out`; false with `error` (an errno value) set when
/// it cannot be read. The short form of the reader in list_file.h, for files of any kind and size.
bool readWholeFile(const std::string& path, std::string& out, int& error);

/// Puts `content` in the file `path` in one step (a file beside it, then a rename), so a reader
/// sees either the old or the new text, with the permission bits `mode`. Missing folders on the
/// way are made. False with `error` set when any step fails; nothing is left behind then.
bool replaceFile(const std::string& path, std::string_view content, mode_t mode, int& error);

/// Removes the file `path`; a file that is not there counts as removed. False with `error` set
/// otherwise.
bool removeFileIfPresent(const std::string& path, int& error);

/// Makes the folder `path` and the missing folders above it. False with `error` set when one
/// cannot be made.
bool makeFolders(const std::string& path, int& error);

} // namespace tessik
