#pragma once

#include "engine/state_machine.h"
#include "engine/utf8_carry.h"
#include "filters/backspace_filters.h"

#include <string>
#include <string_view>

namespace tessik {

/// Each tab becomes the spaces up to the next multiple of `tabWidth` columns; CR and LF start a
/// new line at column 0; a backspace goes one column back (not below 0), as `expand` counts it. A
/// column is a byte in Windows text; in UTF-8 text it is a terminal column (two for East Asian
/// wide characters, none for combining marks). Keeps the column across chunks, as does a
/// character cut by a chunk; beginFile resets both.
class TTabsToSpaces : public TGenericStateMachine {
public:
  TTabsToSpaces(std::unique_ptr<TFilter> next, std::int32_t tabWidth,
                TTextMode mode = TTextMode::Windows);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override;

private:
  /// Appends the conversion to output_, passing it on in pieces when it grows large; false when
  /// such a write failed.
  bool convert(std::string_view text);

  std::size_t tabWidth_;
  std::size_t column_ = 0;
  std::string output_;
  TTextSetting text_;
  TUtf8Carry carry_{TUtf8Carry::Boundary::Character};
};

/// Each line is cut into blocks of `tabWidth` columns from its start; the spaces that end a full
/// block become one tab, and spaces just before a tab go into it. An unfinished block at a line
/// end stays as it is. Columns as for TTabsToSpaces (a tab in the text goes to the next tab stop,
/// a backspace one column back), so every character keeps its column: `expand` of the result is
/// `expand` of the text. Holds the spaces that may still become a tab across chunks; beginFile
/// drops them and endOfFile writes them.
class TSpacesToTabs : public TResolveBackspaces {
public:
  TSpacesToTabs(std::unique_ptr<TFilter> next, std::int32_t tabWidth,
                TTextMode mode = TTextMode::Windows);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override;

private:
  void convert(std::string_view text);
  void writeHeldSpaces();

  std::size_t tabWidth_;
  TTextSetting text_;
  TUtf8Carry carry_{TUtf8Carry::Boundary::Character};
  std::size_t column_ = 0;
  std::size_t heldSpaces_ = 0; ///< the spaces at the end of the text so far, not yet written
};

/// What the blanks that indent a line are made of.
enum class TIndentStyle {
  Tabs,   ///< tabs, each `tabWidth` columns, and the spaces left over after the last
  Spaces, ///< spaces only
};

/// Rewrites the blanks (spaces and tabs) at the start of each line in `style`, keeping the
/// column at which the line's text starts: tab stops fall every `tabWidth` columns. Blanks after
/// the first other byte of a line stay as they are, so tabs inside lines and in strings are kept,
/// and so is a line of blanks alone. A run of blanks longer than kLongestIndent passes as it is.
/// Holds the blanks of an unfinished indentation across chunks; beginFile drops them and
/// endOfFile writes them as they came.
class TLeadingIndentation : public TFilter {
public:
  static constexpr std::size_t kLongestIndent = 65536;

  TLeadingIndentation(std::unique_ptr<TFilter> next, TIndentStyle style, std::int32_t tabWidth);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;

private:
  /// Writes the indentation of `columns_` columns in the style.
  void indent();

  TIndentStyle style_;
  std::size_t tabWidth_;
  bool atIndentation_ = true; ///< the bytes since the line began are all blanks
  std::string blanks_;        ///< those blanks, as they came
  std::size_t columns_ = 0;   ///< the column they reach
  std::string output_;
};

} // namespace tessik
