/*
 * Reads, saves and rearranges the rows of a file list, held as plain strings. Saving ends each row
 * with CR LF, and a failed read is thrown as `TStreamError`.
 */
#include "model/file_list.h"

#include "engine/text_lines.h"
#include "model/component_stream.h"
#include "model/filter_list_file.h"
#include "platform/list_file.h"
#include "platform/path.h"

#include <cerrno>

namespace tessik {

std::string folderPattern(const std::string& folder) {
  std::string pattern = folder;
  if (pattern.empty() || pattern.back() != '/') {
    pattern += '/';
  }
  return pattern + "*.*";
}

std::string fileListEntry(const std::string& entry) {
  // Wildcards are tested first, so a pattern is never looked up as a folder.
  if (!hasWildcards(entry) && isFolder(entry)) {
    return folderPattern(entry);
  }
  return entry;
}

std::vector<std::string> readFileListFile(const std::string& path) {
  std::string text;
  int cause = 0;
  const std::string reason = readListFile(path, text, &cause);
  if (!reason.empty()) {
    // A folder can often be opened but not read, hence the different wording.
    throw TStreamError((cause == EISDIR ? "Cannot read file " : "Cannot open file ") + path + ": " +
                       reason);
  }
  std::vector<std::string> lines;
  forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string fileListText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    text += row;
    text += "\r\n";
  }
  return text;
}

void saveFileListFile(const std::string& path, const std::vector<std::string>& rows) {
  saveFilterListBytes(path, fileListText(rows));
}

bool moveFileRow(std::vector<std::string>& rows, int from, int to) {
  const int count = static_cast<int>(rows.size());
  if (from < 0 || from >= count || to < 0) {
    return false;
  }
  std::string row = std::move(rows[from]);
  rows.erase(rows.begin() + from);
  // `to` counts places after the removal: moving row 0 of A, B, C, D to 2 gives B, C, A, D.
  // Anything past the end appends.
  if (to >= count) {
    rows.push_back(std::move(row));
  } else {
    rows.insert(rows.begin() + to, std::move(row));
  }
  return true;
}

} // namespace tessik
