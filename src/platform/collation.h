#pragma once

#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace tessik {

/// The locale whose order text comparisons follow: the first of LC_ALL, LC_COLLATE and LANG that
/// is set and not empty, without its code set or modifier ("de_DE.UTF-8" gives "de_DE"); "root"
/// when none is set or the locale is C or POSIX.
std::string userCollationLocale();

/// True when the user's collation locale (the first of LC_ALL, LC_COLLATE and LANG that is set)
/// is C or POSIX, or none is set: texts then compare by their bytes, as sort(1) compares them.
bool userCollationIsByteOrder();

/// Locale-aware comparison of Windows-1252 texts, through ICU. Case-sensitive, or case-insensitive
/// (cases folded through the ANSI code page first). The hyphen and the apostrophe are ignored, as
/// are the characters the locale itself ignores, so "co-op" and "coop" compare equal.
///
/// An object keeps conversion buffers and must be used by one thread at a time; each filter owns
/// its own.
class TCollation {
public:
  /// The user's locale (userCollationLocale); byte order in the C and POSIX locales
  /// (userCollationIsByteOrder), where case is folded through the code page or Unicode first
  /// when it is ignored, and nothing else is left out.
  explicit TCollation(bool ignoreCase = false);
  /// A named ICU locale ("en_US", "sv", "root"); an unknown name falls back to the root order.
  TCollation(std::string_view locale, bool ignoreCase);
  ~TCollation();

  TCollation(const TCollation&) = delete;
  TCollation& operator=(const TCollation&) = delete;

  /// An independent copy with the same order, for use on another thread.
  std::unique_ptr<TCollation> clone() const;

  /// Less than, equal to or greater than 0 as a sorts before, with or after b.
  int compare(std::string_view a, std::string_view b);
  bool equal(std::string_view a, std::string_view b) { return compare(a, b) == 0; }

  /// Appends the sort key of `text` to `key`. Keys compare bytewise (shorter first when one is a
  /// prefix of the other) exactly as compare orders their texts; equal texts give equal keys.
  void appendSortKey(std::string_view text, std::string& key);

  bool ignoresCase() const { return ignoreCase_; }
  /// True when texts compare by their bytes (the C and POSIX locales).
  bool byteOrder() const { return byteOrder_; }
  /// Reads the texts as UTF-8 (case folded by Unicode when case is ignored; an invalid byte sorts
  /// as a character of its own) instead of Windows-1252.
  void setUtf8(bool utf8) { utf8_ = utf8; }
  bool utf8() const { return utf8_; }
  /// The locale whose order ICU actually applies.
  const std::string& localeName() const { return locale_; }

private:
  TCollation(UCollator* collator, bool ignoreCase, std::string locale);

  struct CloseCollator {
    void operator()(UCollator* collator) const;
  };

  // Converts to UTF-16 into `out`, dropping ignored characters and folding case if asked.
  void convert(std::string_view text, std::u16string& out) const;
  void convertUtf8(std::string_view text, std::u16string& out) const;
  // The bytes that byte order compares: the text, or its case folded.
  std::string_view orderedBytes(std::string_view text, std::string& folded) const;

  std::unique_ptr<UCollator, CloseCollator> collator_;
  bool ignoreCase_;
  bool utf8_ = false;
  bool byteOrder_ = false;
  std::string locale_;
  std::string firstBytes_;
  std::string secondBytes_;
  std::u16string first_;
  std::u16string second_;
};

} // namespace tessik
