#pragma once

#include "filters/utf8_case_table.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessik {

/// Full Unicode case mapping of UTF-8 text in one locale (ICU): ß upper-cases to "SS", ǆ
/// title-cases to ǅ, a final Greek sigma lower-cases to ς, and in a Turkish locale i upper-cases
/// to İ. Invalid bytes are copied unchanged. Upper and lower case go through the locale's case
/// tables; only a word that holds a character whose mapping depends on its neighbours goes to
/// ICU, whole (words end at ASCII blanks and line ends, which no casing rule looks across).
///
/// Keeps scratch buffers: one thread at a time.
class TUtf8CaseMap {
public:
  using Steps = TUtf8CaseTable::Steps;

  /// `locale` empty: the user's locale. `steps`: which processor instructions map the text.
  explicit TUtf8CaseMap(std::string locale = {}, Steps steps = Steps::Widest);

  void appendUpper(std::string& out, std::string_view text) const;
  void appendLower(std::string& out, std::string_view text) const;
  /// One character (cp < 0: an invalid byte, copied as `bytes`).
  void appendUpper(std::string& out, std::int32_t cp, std::string_view bytes) const;
  void appendLower(std::string& out, std::int32_t cp, std::string_view bytes) const;
  void appendTitle(std::string& out, std::int32_t cp, std::string_view bytes) const;
  /// True when the character has a distinct upper-case form (it is a lower-case letter).
  static bool changesInUpper(std::int32_t cp);
  /// True when ASCII letters map as in the design (not in a Turkish or Azeri locale).
  bool asciiPlain() const { return asciiPlain_; }

private:
  enum class Mapping { Upper, Lower, Title };
  void appendOne(std::string& out, std::int32_t cp, std::string_view bytes, Mapping mapping) const;
  /// Upper or lower case of a whole text.
  void appendMapped(std::string& out, std::string_view text, Mapping mapping) const;
  void appendByIcu(std::string& out, std::string_view text, Mapping mapping) const;
  const TUtf8CaseTable& tableOf(Mapping mapping) const {
    return mapping == Mapping::Upper ? upper_ : lower_;
  }

  std::string locale_;
  Steps steps_;
  bool asciiPlain_ = true;
  const TUtf8CaseTable& upper_;
  const TUtf8CaseTable& lower_;
  mutable std::string wordStart_;
  mutable std::string word_;
};

} // namespace tessik
