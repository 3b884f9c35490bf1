#include "model/value_ranges.h"

#include "model/file_program_entries.h"
#include "model/filter_list_document.h"
#include "model/parameter_entries.h"

#include <cstdint>

namespace tessik {

namespace {

// The ranges of the editor's spin edits for these fields.
constexpr TValueRange kWidth{"width", 1, 100000};
constexpr TValueRange kSplitSize{"size", 1, 100000000};
constexpr TValueRange kFixedLength{"line length", 1, 99999};

// The number entries that take a width (tabs to spaces and back, word wrap, pad, centre, right
// justify); other ids build nothing.
constexpr std::int32_t kLastWidthId = 5;
// The end-of-line input choice that cuts fixed-length records.
constexpr std::int32_t kFixedLengthInput = 4;

std::string check(const TListObject& entry, const TValueRange& range, std::int64_t value) {
  if (value >= range.lowest && value <= range.highest)
    return "";
  return entry.title() + ": " + range.what + " " + std::to_string(value) + " is out of range " +
         std::to_string(range.lowest) + ".." + std::to_string(range.highest);
}

} // namespace

std::string valueRangeProblem(const TListObject& entry) {
  if (const auto* number = dynamic_cast<const TNumberObject*>(&entry)) {
    if (number->id >= 0 && number->id <= kLastWidthId)
      return check(entry, kWidth, number->value);
  } else if (const auto* split = dynamic_cast<const TSplitObject*>(&entry)) {
    return check(entry, kSplitSize, split->splitSize);
  } else if (const auto* eol = dynamic_cast<const TEOLObject*>(&entry)) {
    if (eol->convertFrom == kFixedLengthInput)
      return check(entry, kFixedLength, eol->fixedLength);
  }
  return "";
}

std::vector<std::string> valueRangeProblems(const TFilterListDocument& list) {
  std::vector<std::string> problems;
  for (int i = 0; i < list.count(); ++i) {
    std::string problem = valueRangeProblem(list.entry(i));
    if (!problem.empty())
      problems.push_back(std::move(problem));
  }
  return problems;
}

} // namespace tessik
