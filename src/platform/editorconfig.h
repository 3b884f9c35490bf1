#pragma once

#include <string>
#include <vector>

namespace tessik {

/// One property that .editorconfig files give a file. Names are in lower case, and so are the
/// values of the standard properties (end_of_line, charset, indent_style, ...); others keep
/// their case.
struct TEditorConfigProperty {
  std::string name;
  std::string value;
  bool operator==(const TEditorConfigProperty&) const = default;
};

/// What the .editorconfig files of a file's folder and the folders above it say of the file, as
/// the EditorConfig core library resolves them: sections matched against the file's path, closer
/// files over farther ones, the search ending at a file that says "root = true". Where only
/// indent_size or tab_width is given, the library fills in the other.
struct TEditorConfigReading {
  std::vector<TEditorConfigProperty> properties;
  /// Empty, or why the properties could not be read ("/src/.editorconfig line 4 is neither a
  /// section nor a property"); the properties are then empty.
  std::string problem;
  /// The .editorconfig file that could not be read, when the problem lies in one.
  std::string problemFile;
};

/// The properties of the file at `path` (made absolute against the current folder). A folder
/// whose .editorconfig cannot be opened is passed over, as the library does.
TEditorConfigReading readEditorConfig(const std::string& path);

} // namespace tessik
