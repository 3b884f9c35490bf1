#pragma once

// INI files in the form Qt's QSettings reads and writes them, so that a file either side wrote
// reads the same on the other.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// A value of the general section as QSettings would give it.
struct TIniValue {
  /// A text whose characters are all below U+0100, one byte each; false for a list, a stored
  /// variant or byte array, or a character past U+00FF.
  bool isText = false;
  std::string text;
};

/// The text of an INI file and the keys of its general section (the keys before the first
/// section and those of every [General] section; the last of a key wins). Reading follows
/// QSettings: ';' starts a comment, '"' quotes, '\' escapes and continues lines, keys are
/// trimmed and %XX-escaped, the text is UTF-8. Changing a value rewrites its line alone (a new
/// one goes at the end of the general section), so the rest of the file stays as it was.
class TIniFile {
public:
  explicit TIniFile(std::string text = {});

  /// A section header without its ']': QSettings refuses such a file, and so do we.
  bool damaged() const { return damaged_; }
  const std::string& text() const { return text_; }

  /// The value of `key` (matched exactly); nullopt when absent.
  std::optional<TIniValue> value(std::string_view key) const;
  /// The keys of the general section, in byte order (as QSettings lists them).
  std::vector<std::string> keys() const;
  /// Stores `value` (bytes, each a character below U+0100) under `key`.
  void setValue(std::string_view key, std::string_view value);

private:
  struct Line {
    std::size_t start = 0;  // where its key starts
    std::size_t end = 0;    // just past its value
    std::size_t equals = 0; // its '='
  };
  void parse();

  std::string text_;
  bool damaged_ = false;
  std::map<std::string, Line, std::less<>> general_; // the line of each key that wins
  // Where a new key goes: after the last line of the first general section (npos: there is
  // none), or after the first general header when it has no keys.
  std::size_t appendAt_ = std::string::npos;
};

/// How QSettings writes a key and a text value of the general section.
std::string iniEscapedKey(std::string_view key);
std::string iniEscapedValue(std::string_view latin1);

} // namespace tessik
