#pragma once

#include "engine/process_lines.h"

#include <cstdint>
#include <string>

namespace tessik {

/// Removes characters from each line by column (counted from 1; a tab is one character; in UTF-8
/// text columns as a terminal shows them, a combining mark going with its letter). The
/// mode decides what A and B mean: 0 columns A to B, 1 B characters from column A, 2 B characters
/// ending just before column A, 3 column A to the end, 4 the last A characters; any other mode
/// removes nothing. A start outside the line or a count of 0 or less removes nothing; a count
/// that runs past the end stops there. Terminators are kept. Holds nothing of its own.
class TRemoveColumns : public TProcessLines {
public:
  TRemoveColumns(std::unique_ptr<TFilter> next, std::int32_t mode, std::int32_t a, std::int32_t b,
                 TTextMode textMode = TTextMode::Windows);

protected:
  void processLine(std::string& output, std::string_view terminator) override;

private:
  std::int32_t mode_;
  std::int64_t a_;
  std::int64_t b_;
};

/// Inserts a text into each line at a column. A position P above 0 puts the text at column P, or
/// at the end when P is the line's length or more; P of 0 or less counts from the end (0 appends,
/// -1 goes before the last character), and puts the text in front once it reaches the first
/// column. Holds nothing of its own.
class TInsertColumn : public TProcessLines {
public:
  TInsertColumn(std::unique_ptr<TFilter> next, std::int32_t position, std::string insertText,
                TTextMode mode = TTextMode::Windows);

protected:
  void processLine(std::string& output, std::string_view terminator) override;

private:
  std::int64_t position_;
  std::string insertText_;
};

/// The base of the filters that fill lines shorter than a width with spaces; longer lines pass
/// unchanged (nothing is cut).
class TGenericWidthFilter : public TProcessLines {
public:
  TGenericWidthFilter(std::unique_ptr<TFilter> next, std::int32_t width,
                      TTextMode mode = TTextMode::Windows);

protected:
  /// Spaces missing from the current line to reach the width; 0 for lines at least that long.
  std::size_t shortfall() const;

  std::int32_t width;
};

/// Appends spaces to each line shorter than the width.
class TPadLines : public TGenericWidthFilter {
public:
  using TGenericWidthFilter::TGenericWidthFilter;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
};

/// Puts half the missing spaces (rounded down) in front of each line shorter than the width.
class TCentreLines : public TGenericWidthFilter {
public:
  using TGenericWidthFilter::TGenericWidthFilter;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
};

/// Puts the missing spaces in front of each line shorter than the width.
class TRightJustifyLines : public TGenericWidthFilter {
public:
  using TGenericWidthFilter::TGenericWidthFilter;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
};

/// Writes the characters of each line in reverse order, then the line's terminator; in UTF-8 text
/// the characters are the ones a reader sees (a letter with its accents, a flag, an emoji).
class TReverseEachLine : public TProcessLines {
public:
  using TProcessLines::TProcessLines;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
};

} // namespace tessik
