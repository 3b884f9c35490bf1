#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class TFilterListDocument;

/// One row of a side-by-side preview: a line before and the line it became (either may be
/// absent where lines were removed or added), each without its line end.
struct TPreviewRow {
  std::string before;
  std::string after;
  bool hasBefore = true;
  bool hasAfter = true;
  bool changed = false;
  /// The line ends ("\r\n", "\n", "\r" or none), kept on changed rows only, where they can be
  /// all that changed.
  std::string beforeEnd;
  std::string afterEnd;
};

/// What the current list makes of a text, row by row, for the window's Preview pane.
struct TTextPreview {
  std::vector<TPreviewRow> rows;
  /// Only the first kPreviewBytes of the text were converted.
  bool truncated = false;
  /// The text or its result holds NUL bytes: no rows, only whether they differ.
  bool binary = false;
  bool differs = false;
  std::vector<std::string> errors;
};

inline constexpr std::size_t kPreviewBytes = 1 << 20;

/// Runs the conversions of `list` (neither its input nor its output entry) over the first
/// kPreviewBytes of `text` in memory and lines up the result with the text, marking the rows that
/// changed. Nothing is read or written but the text.
TTextPreview previewText(const TFilterListDocument& list, std::string_view text);

/// Lines up `before` and `after` (whole texts) as previewText does.
TTextPreview lineUp(std::string_view before, std::string_view after);

} // namespace tessik
