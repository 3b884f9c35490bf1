#pragma once

#include <string>
#include <string_view>

namespace tessik {

/// What the editor pages' own handlers decide, apart from the widgets that show it.

/// The maths page's operand label: "Hex: 0a  Binary: 00001010".
std::string operandBasesText(int operand);

/// The search page's warning for the two escape-format texts: a blank search text, lengths that
/// differ after decoding, or nothing.
std::string searchMismatchText(std::string_view search, std::string_view replace);
/// The length of an escape-format text once decoded.
int decodedLength(std::string_view escaped);

/// The column page's two captions for a way of locating the columns, and whether the second
/// number is used.
struct ColumnCaptions {
  std::string_view first;
  std::string_view second;
  bool secondFieldShown = true;
};
ColumnCaptions columnCaptions(int locateMethod);

/// The split size of an item of the common sizes box; 0 for item 0 ("Choose a common size").
int commonSplitSize(int item);

/// The maths operand's state for an operation: disabled for "Not (invert)", at most 7 for the
/// shifts and rotations, else at most 255.
struct OperandLimits {
  bool enabled = true;
  int maximum = 255;
};
OperandLimits mathsOperandLimits(int operation);

/// The part of a hint the status bar shows: the text after the first '|', or the whole hint.
std::string_view longHint(std::string_view hint);

} // namespace tessik
