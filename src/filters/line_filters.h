#pragma once

#include "engine/process_lines.h"
#include "platform/collation.h"

#include <cstdint>
#include <string>

namespace tessik {

/// Drops each line that repeats the line just before it (neighbours only; terminators take no
/// part). Lines compare in the user's locale, case-sensitive unless ignoreCase, after leaving out
/// their first ignoreLeading characters; texts the locale finds equal (such as words that differ
/// only by a hyphen) count as repeats. Holds the previous line; beginFile forgets it.
class TRemoveDuplicateLines : public TProcessLines {
public:
  TRemoveDuplicateLines(std::unique_ptr<TFilter> next, bool ignoreCase, std::int32_t ignoreLeading,
                        TTextMode mode = TTextMode::Windows);

  void beginFile() override;
  /// UTF-8 text is collated as UTF-8, and the leading characters skipped are whole characters.
  void setTextFormat(const TTextFormat& format) override;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
  /// Compares the current line with the previous one as the options say.
  bool repeatsPrevious();

  std::string previousLine;
  bool atFirstLine = true;

private:
  std::size_t ignoreLeading_;
  TCollation collation_;
};

/// Writes one copy (the second line) of each run of two or more equal neighbouring lines and
/// nothing else; lines compare as for TRemoveDuplicateLines. Holds the previous line and the
/// length of the current run; beginFile forgets both.
class TShowDuplicateLines : public TRemoveDuplicateLines {
public:
  using TRemoveDuplicateLines::TRemoveDuplicateLines;

  void beginFile() override;

protected:
  void processLine(std::string& output, std::string_view terminator) override;

private:
  std::int32_t runCount = 0;
};

} // namespace tessik
