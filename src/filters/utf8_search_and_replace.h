#pragma once

#include "filters/search_and_replace.h"
#include "filters/text_mode_filter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessik {

/// Search and replace that, in UTF-8 text, compares whole characters: without regard to case by
/// Unicode case folding (Ж finds ж, "STRASSE" finds "straße"), and with whole words bounded by
/// Unicode letters, digits and marks. The search steps as the design's does, character by
/// character: after a mismatch only the candidate one character later is tried. In Windows
/// text it is TSearchAndReplace. Holds a candidate occurrence across chunks; beginFile forgets
/// it, the end of the input writes it (or the replacement, for a whole word waiting there).
class TUtf8SearchAndReplace : public TTextModeFilter<TSearchAndReplace> {
public:
  TUtf8SearchAndReplace(std::unique_ptr<TFilter> next, TTextMode mode, std::string_view searchText,
                        std::string_view replaceText, bool matchCase, bool wholeWordsOnly);

  void beginFile() override;

protected:
  void convertUtf8(std::string_view text, std::string& out) override;
  void finishUtf8(std::string& out) override;

private:
  struct Held {
    std::size_t bytes;  ///< its bytes in heldBytes_
    std::size_t folded; ///< the pattern units it matched
  };
  /// Appends the folded form of a character to `out`.
  void fold(std::int32_t cp, std::u32string& out) const;
  /// The folded form of an ASCII character.
  char32_t foldedAscii(unsigned char c) const;
  void shift(std::string& out);
  void flushHeld(std::string& out);
  void complete(std::string& out);

  std::u32string pattern_;
  std::string replace_;
  bool matchCase_;
  bool wholeWords_;
  std::size_t leadingRun_ = 0;

  std::string heldBytes_;
  std::vector<Held> held_;
  std::size_t matched_ = 0;
  std::int32_t previous_ = -1;
  std::u32string folded_;
};

} // namespace tessik
