#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class TFilterListDocument;

/// The values the editor's spin edit offers for a field. A width or size outside them, from a
/// hand-made filter list file or a switch, would make a run that grows without bound (a width of
/// 151454208 padding every line) or cuts a file into one-byte pieces (a split size of 0): a range
/// that names what it holds is refused before a run starts. Other ranges only bind the page.
struct TValueRange {
  std::int32_t lowest = 0;
  std::int32_t highest = 0;
  /// "width", "size", "line length": a run refuses the entry when the value lies outside;
  /// empty: only the page keeps to the range.
  std::string_view refusedAs = {};

  constexpr bool holds(std::int64_t value) const { return value >= lowest && value <= highest; }
  constexpr std::int32_t clamp(std::int32_t value) const {
    return std::clamp(value, lowest, highest);
  }
  /// This range, refused outside only where the entry's filters use the value (a fixed length
  /// only cuts fixed-length records).
  constexpr TValueRange refusedWhen(bool used) const {
    return {lowest, highest, used ? refusedAs : std::string_view()};
  }
};

/// The problem of every entry of the list whose values lie outside their ranges, in list order:
/// for example "Centre in width of 151454208: width 151454208 is out of range 1..100000".
std::vector<std::string> valueRangeProblems(const TFilterListDocument& list);

} // namespace tessik
