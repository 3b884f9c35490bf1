#pragma once

// The files a run writes its results into before they take their names. Where the file system
// allows, such a file has no name until it is complete (O_TMPFILE), so a run killed midway leaves
// nothing behind; elsewhere it is named "TSKxxxxxx.TMP" from the start. Either way the file is
// locked (flock) while its run has it open, so that a later run can tell the named ones of a
// dead run from those of a live one.

#include <string>
#include <string_view>

namespace tessik {

/// How a temporary file is made.
enum class TTemporaryNaming {
  UnnamedWherePossible, ///< no name until it is given one, where the file system allows
  Named,                ///< named "TSKxxxxxx.TMP" from the start
};

/// Opens a new temporary file for reading and writing in `folder` (which ends in '/'), private
/// to its owner and locked. `path` is its name, or empty when it has none yet. -1 with errno set
/// when it cannot be made.
int openTemporaryFile(const std::string& folder, TTemporaryNaming naming, std::string& path);

/// Gives the unnamed temporary file `fd` of `folder` a new name "TSKxxxxxx.TMP" there, in
/// `path`; false with errno set on failure.
bool nameTemporaryFile(int fd, const std::string& folder, std::string& path);

/// True for the names temporary files get: "TSK", six letters or digits, ".TMP".
bool isTemporaryFileName(std::string_view name);

/// Removes the temporary file `path` when no process holds it any more (its run was killed),
/// judged by its lock alone. False when it is in use, cannot be checked, or cannot be removed.
bool removeStaleTemporaryFile(const std::string& path);

} // namespace tessik
