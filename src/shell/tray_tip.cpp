/*
 * Builds the tip text and cuts it to a number of characters, stepping over whole UTF-8 sequences
 * so that the byte offset of the cut falls between two characters.
 */
#include "shell/tray_tip.h"

namespace tessik {

namespace {

// The length of the valid UTF-8 sequence at `at`, or 1 for a byte that starts none.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  // A sequence cut off by the end of the text counts byte by byte, which also keeps the loop below
  // in range.
  if (at + length > text.size())
    return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
      return 1;
  return length;
}

} // namespace

std::string cutTrayTip(std::string_view text) {
  std::size_t at = 0;
  for (std::size_t count = 0; count < kTrayTipLength && at < text.size(); ++count)
    at += sequenceLength(text, at);
  return std::string(text.substr(0, at));
}

std::optional<std::string> trayTipFor(std::string_view shownName) {
  if (shownName.empty())
    return std::nullopt;
  // The prefix takes 9 of the 63 characters, so at most 54 of the name remain.
  return cutTrayTip("Tessik - " + std::string(shownName));
}

} // namespace tessik
