#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessik {

/// A 256-entry byte translation table.
using ByteTable = std::array<unsigned char, 256>;

/// The 8-bit character set that text is handled in ("ANSI"): which bytes are letters and how
/// they change case. Every filter that needs letters, cases or code-page tables asks the current
/// code page, so that another character set can stand in without touching the filters.
class TCodePage {
public:
  virtual ~TCodePage() = default;

  virtual std::string_view name() const = 0;
  /// Byte-for-byte case maps: c itself where the character has no partner in the code page.
  virtual const ByteTable& upperTable() const = 0;
  virtual const ByteTable& lowerTable() const = 0;

  unsigned char upperOf(unsigned char c) const { return upperTable()[c]; }
  unsigned char lowerOf(unsigned char c) const { return lowerTable()[c]; }
  /// Appends the upper- or lower-cased text to `out`.
  void appendUpper(std::string_view text, std::string& out) const;
  void appendLower(std::string_view text, std::string& out) const;
  std::string upperCase(std::string_view text) const;
  std::string lowerCase(std::string_view text) const;
};

/// Windows-1252, cased as Windows cases it: every letter whose partner is in the code page maps to
/// it (0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E, 0x9F/0xFF, 0xC0-0xDE/0xE0-0xFE but 0xD7/0xF7); the sharp
/// s (0xDF) and the micro sign (0xB5) have no partner and stay.
const TCodePage& windows1252CodePage();

/// The code page that text is handled in; Windows-1252 unless another was selected.
const TCodePage& ansiCodePage();
/// Selects the code page for text handled from now on. The object must live for the program.
void setAnsiCodePage(const TCodePage& codePage);

/// One-character case of the current code page.
inline unsigned char upperOf(unsigned char c) {
  return ansiCodePage().upperOf(c);
}
inline unsigned char lowerOf(unsigned char c) {
  return ansiCodePage().lowerOf(c);
}

/// Applies `table` to every byte of `text`, appending to `out`.
void appendTranslated(const ByteTable& table, std::string_view text, std::string& out);

} // namespace tessik
