#pragma once

#include <array>

namespace tessik {

/// A set of byte values, indexed by the byte.
using CharSet = std::array<bool, 256>;

/// The character classes the text filters share: `letterChars` holds every byte whose upper-case
/// form differs from it, together with that form; `wordChars` adds '0'..'9' and '_'.
struct CharClasses {
  CharSet letterChars{};
  CharSet wordChars{};

  bool isLetter(unsigned char c) const { return letterChars[c]; }
  bool isWordChar(unsigned char c) const { return wordChars[c]; }
};

/// Rebuilds the classes from the current code page. A fresh table is built and then switched in,
/// so a running chain never sees a half-built one; tables already handed out stay valid.
void initCharClasses();

/// The classes as last built (built from the current code page on first use). A filter may keep
/// the reference for the length of a chunk or of a run.
const CharClasses& charClasses();

inline const CharSet& letterChars() {
  return charClasses().letterChars;
}
inline const CharSet& wordChars() {
  return charClasses().wordChars;
}

} // namespace tessik
