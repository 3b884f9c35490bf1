#include "model/map_file.h"

#include "engine/escape_text.h"
#include "platform/list_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace tessik {

namespace {

constexpr std::string_view kCommentLines[] = {
    ";Tessik map file",
    ";Format is",
    ";<ascii code> <printable chars><\\3 digit decimal ascii code>",
    ";Where <ascii code> is from 0 to 255",
    ";      <printable chars> is from ' ' to '~' ie all letters, numbers etc",
    ";      <\\3 digit decimal ascii code> is from \\000 to \\255 ie any character",
};

constexpr std::size_t kMaxEntryLength = 255;

// The code of a record line: of the text before the first blank only the first four characters
// count, and they must be a whole decimal number from 0 to 255.
std::optional<int> recordCode(std::string_view text) {
  text = text.substr(0, 4);
  if (text.empty()) {
    return std::nullopt;
  }
  int code = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    code = code * 10 + (c - '0');
  }
  if (code > 255) {
    return std::nullopt;
  }
  return code;
}

// A line break inside an entry would split its record; such an entry is written in its canonical
// escape form, which means the same text.
std::string recordText(const std::string& entry) {
  if (entry.find_first_of("\r\n") == std::string::npos) {
    return entry;
  }
  return escapeText(unescapeText(entry));
}

} // namespace

std::string loadMapFile(const std::string& fileName, CharacterMap& map) {
  std::string text;
  int systemError = 0;
  const std::string reason = readListFile(fileName, text, &systemError);
  if (!reason.empty()) {
    // A device or a huge file is no map; say why, as "Couldn't open" alone would not.
    return "Couldn't open " + fileName + (systemError == 0 ? ": " + reason : std::string());
  }
  std::size_t lineNumber = 0;
  std::size_t records = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    // An empty line (often the last one of a file edited by hand) is neither a record nor damage.
    if (line.empty() || line.front() == ';') {
      continue;
    }
    const std::size_t blank = line.find(' ');
    const std::optional<int> code =
        blank == std::string_view::npos ? std::nullopt : recordCode(line.substr(0, blank));
    if (!code) {
      return "Invalid record in map file " + fileName + " at line " + std::to_string(lineNumber) +
             ": expected a code from 0 to 255, a blank and the replacement text";
    }
    map[static_cast<std::size_t>(*code)] = std::string(line.substr(blank + 1, kMaxEntryLength));
    ++records;
  }
  // A map without records would turn every character of the run into nothing.
  if (records == 0) {
    return fileName + " holds no character map records";
  }
  return "";
}

std::string saveMapFile(const std::string& fileName, const CharacterMap& map) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) {
    return "Couldn't open " + fileName;
  }
  std::string text;
  for (std::string_view comment : kCommentLines) {
    text.append(comment);
    text.append("\r\n");
  }
  for (std::size_t code = 0; code < map.size(); ++code) {
    text.append(std::to_string(code));
    text.push_back(' ');
    text.append(recordText(map[code]));
    text.append("\r\n");
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    return "Couldn't write " + fileName;
  }
  return "";
}

} // namespace tessik
