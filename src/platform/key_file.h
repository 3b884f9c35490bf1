#pragma once

// Files of the freedesktop.org key-file form: desktop entries, mimeapps.list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The text of a key file: "[Group]" headers, "Key=Value" lines, comments ('#') and blank lines.
/// Edits change only the lines they name, so what a person or another program wrote stays as it
/// was. A localised key ("Name[de]") is a key of its own.
class TKeyFile {
public:
  TKeyFile() = default;
  explicit TKeyFile(std::string text) : text_(std::move(text)) {}

  /// The value as written (no escapes undone); nullopt when the group or key is absent. The first
  /// of repeated groups or keys counts.
  std::optional<std::string> rawValue(std::string_view group, std::string_view key) const;
  /// The value of a string key, with its escapes undone.
  std::optional<std::string> value(std::string_view group, std::string_view key) const;
  /// True when the key holds "true".
  bool isTrue(std::string_view group, std::string_view key) const;
  bool hasGroup(std::string_view group) const;

  /// Replaces the value of `key` in `group` (in its every occurrence there), or adds the key at
  /// the end of the group, or the group at the end of the text.
  void setRawValue(std::string_view group, std::string_view key, std::string_view value);
  /// Removes every line of `key` in `group`; the group stays, even when empty.
  void removeKey(std::string_view group, std::string_view key);

  const std::string& text() const { return text_; }

private:
  std::string text_;
};

/// A string as a key-file value: '\' as "\\", line ends and tabs as "\n", "\r", "\t", and a
/// leading blank as "\s".
std::string escapeKeyFileValue(std::string_view text);
/// Undoes escapeKeyFileValue; an unknown escape keeps both characters.
std::string unescapeKeyFileValue(std::string_view raw);

/// The items of a ';'-separated list value ("\;" is a ';' within an item); a last empty item (a
/// trailing ';') is dropped.
std::vector<std::string> splitKeyFileList(std::string_view raw);

} // namespace tessik
