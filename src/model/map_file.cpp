#include "model/map_file.h"

#include "engine/escape_text.h"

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
  std::error_code error;
  std::ifstream in(fileName, std::ios::binary);
  if (!in || std::filesystem::is_directory(fileName, error)) {
    return "Couldn't open " + fileName;
  }
  std::string line;
  std::size_t lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // An empty line (often the last one of a file edited by hand) is neither a record nor damage.
    if (line.empty() || line.front() == ';') {
      continue;
    }
    const std::size_t blank = line.find(' ');
    const std::optional<int> code = blank == std::string::npos
                                        ? std::nullopt
                                        : recordCode(std::string_view(line).substr(0, blank));
    if (!code) {
      return "Invalid record in map file " + fileName + " at line " + std::to_string(lineNumber) +
             ": expected a code from 0 to 255, a blank and the replacement text";
    }
    map[static_cast<std::size_t>(*code)] = line.substr(blank + 1, kMaxEntryLength);
  }
  if (in.bad()) {
    return "Couldn't read " + fileName;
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
