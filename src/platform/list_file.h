#pragma once

#include <cstdint>
#include <string>

namespace tessik {

/// The most a file list, a character map or a filter list file may hold. Real ones are a few
/// kilobytes; a larger file is not one of them, and reading it whole would take the memory.
inline constexpr std::uint64_t kMaxListFileSize = std::uint64_t{64} << 20;

/// How readWholeFile takes a file.
struct TWholeFileOptions {
  /// The most it reads; a larger file is refused with tooLarge set.
  std::uint64_t maxSize = UINT64_MAX;
  /// Refuses at once what is not a regular file (after symbolic links), where a device or a
  /// named pipe without a writer would hang the reader; without it a pipe is read to its end.
  bool regularFileOnly = false;
  /// Ends the text at its first NUL byte, and stops reading there.
  bool upToNul = false;
};

/// What went wrong in readWholeFile; all empty on success.
struct TWholeFileProblem {
  std::string reason;  ///< the system's text, "not a regular file" or "too large"
  int systemError = 0; ///< the errno value of a failure the system reported, else 0
  bool opened = false; ///< the file was opened: the failure came in checking or reading it
  bool tooLarge = false;
};

/// Reads the whole file at `path` into `text` (left empty on failure). Returns true on success;
/// `problem` says why not.
bool readWholeFile(const std::string& path, std::string& text, const TWholeFileOptions& options,
                   TWholeFileProblem& problem);

/// Reads a whole file list, map or filter list file into `text`. It must be a regular file
/// (after symbolic links) of at most kMaxListFileSize bytes, so that a device (/dev/zero), a
/// named pipe without a writer or a runaway file can neither hang the program nor fill its
/// memory. Returns "" on success, else the reason: the system's text, "not a regular file", or
/// "larger than 64 MB, too large for a list file". `systemError` gets the errno value of a
/// failure the system reported, 0 for a refusal of this function's own.
std::string readListFile(const std::string& path, std::string& text, int* systemError = nullptr);

/// The system's reason why `path` cannot be opened for reading, found without opening it (a named
/// pipe would wait for a writer); "" when none shows.
std::string openReason(const std::string& path);

/// Why `path` cannot take a saved file: "" when it names nothing or a regular file (after
/// symbolic links), else "not a regular file". A save writes a temporary file and renames it
/// over the target, which would put a regular file in place of a device or a named pipe.
std::string saveTargetProblem(const std::string& path);

} // namespace tessik
