#include "ui/page_rules.h"

#include "engine/escape_text.h"

#include <array>
#include <cstdio>

namespace tessik {

// Both forms show the low eight bits only: 266 gives 0a and 00001010, and -1 gives ff and
// 11111111.
std::string operandBasesText(int operand) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%2.2x", static_cast<unsigned>(operand) & 0xFFu);
  std::string text = "Hex: ";
  text += hex;
  text += "  Binary: ";
  for (int bit = 7; bit >= 0; --bit) {
    text += ((operand >> bit) & 1) ? '1' : '0';
  }
  return text;
}

int decodedLength(std::string_view escaped) {
  return static_cast<int>(unescapeText(escaped).size());
}

// The blank test comes first, so two blank texts give the error although their lengths match.
std::string searchMismatchText(std::string_view search, std::string_view replace) {
  int searchLength = decodedLength(search);
  if (searchLength == 0) {
    return "Error: Search string is blank";
  }
  if (searchLength != decodedLength(replace)) {
    return "Warning: Lengths of Search and Replace string do not match";
  }
  return {};
}

ColumnCaptions columnCaptions(int locateMethod) {
  switch (locateMethod) {
  case 1:
    return {"&Start column", "&Width", true};
  case 2:
    return {"&End column", "&Width", true};
  case 3:
    return {"&Start column", "to End of Line", false};
  case 4:
    return {"&Width", "to End of Line", false};
  default:
    return {"&Start column", "&End column", true};
  }
}

// An item outside 0 to 5, such as -1 for no selection, also gives 0.
int commonSplitSize(int item) {
  static constexpr std::array<int, 6> sizes = {0, 362496, 730112, 1213952, 1457664, 2915328};
  return (item >= 0 && item < static_cast<int>(sizes.size())) ? sizes[item] : 0;
}

OperandLimits mathsOperandLimits(int operation) {
  if (operation == 8) {
    return {false, 255};
  }
  if (operation >= 9 && operation <= 12) {
    return {true, 7};
  }
  return {true, 255};
}

// Only the first bar splits: "Open|a|b" gives "a|b". The result points into `hint`, whose text
// must outlive it.
std::string_view longHint(std::string_view hint) {
  std::size_t bar = hint.find('|');
  return bar == std::string_view::npos ? hint : hint.substr(bar + 1);
}

} // namespace tessik
