#pragma once

#include <array>

struct UConverter;

namespace tessik {

/// Mends the places where ICU's IBM tables of the PC code pages (437, 850, 866 and the other DOS
/// sets) differ from the tables everyone else uses (Microsoft's, glibc's, GNU libiconv's): they
/// give 0x1A as U+001C, 0x1C as U+007F and 0x7F as U+001A (so a DOS Ctrl-Z would come out as a
/// file separator), and 437, 860 to 863 and 865 give 0xE6 as the Greek small mu instead of the
/// micro sign. Each is found by asking the converter, so a table that maps them right is left
/// alone. The fix works on the UTF-16 text between the two converters.
class TPcCodePageFix {
public:
  /// No fix at all.
  TPcCodePageFix();
  /// The fix for text read through `converter` (asSource) or written through it.
  TPcCodePageFix(UConverter* converter, bool asSource);

  /// Applies `second` after this one.
  TPcCodePageFix then(const TPcCodePageFix& second) const;

  /// Applies the fix to the UTF-16 code units in [begin, end).
  void apply(char16_t* begin, char16_t* end) const;

private:
  std::array<char16_t, 128> ascii_{};
  /// A character above ASCII and what it becomes (0 for none).
  char16_t from_ = 0;
  char16_t to_ = 0;
  bool identity_ = true;
};

} // namespace tessik
