#pragma once

#include <string>
#include <vector>

namespace tessik {

class TFilterListDocument;
class TListObject;

/// The widths and sizes a run can use: those the editor's fields allow. A value outside them,
/// from a hand-made filter list file or a switch, would make a run that grows without bound
/// (a width of 151454208 padding every line) or cuts a file into one-byte pieces (a split size
/// of 0), so such an entry is refused before a run starts.
struct TValueRange {
  const char* what; ///< "width", "size", "line length"
  long long lowest;
  long long highest;
};

/// "" when the entry's widths and sizes lie in their ranges; otherwise the message, for example
/// "Centre in width of 151454208: width 151454208 is out of range 1..100000".
std::string valueRangeProblem(const TListObject& entry);

/// The problem of every entry of the list whose values lie outside their ranges, in list order.
std::vector<std::string> valueRangeProblems(const TFilterListDocument& list);

} // namespace tessik
