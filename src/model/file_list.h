#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// What the file list stores for a typed, dropped, browsed, listed or command-line
/// name: a folder becomes the folder, '/' and "*.*" (no doubled '/'); anything else,
/// wildcards included, stays as given.
std::string fileListEntry(const std::string& entry);
/// A folder as the file list stores it: with '/' appended when missing, then "*.*".
std::string folderPattern(const std::string& folder);

/// The lines of a list file, blank ones included (CR LF, LF or CR ends a line). Throws
/// TStreamError naming the file and the reason when it cannot be read.
std::vector<std::string> readFileListFile(const std::string& path);
/// The rows of a file list as a list file: each followed by CR LF.
std::string fileListText(const std::vector<std::string>& rows);
/// Writes the rows as a list file. Throws TStreamError naming the file and the reason.
void saveFileListFile(const std::string& path, const std::vector<std::string>& rows);

/// Moves the row `from` to the place of the row `to`, or to the end when `to` is below the last
/// row (`to` >= rows.size()). False when `from` is not a row.
bool moveFileRow(std::vector<std::string>& rows, int from, int to);

} // namespace tessik
