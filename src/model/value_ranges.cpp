#include "model/value_ranges.h"

#include "model/filter_list_document.h"

namespace tessik {

std::vector<std::string> valueRangeProblems(const TFilterListDocument& list) {
  std::vector<std::string> problems;
  for (int i = 0; i < list.count(); ++i) {
    std::string problem = list.entry(i).rangeProblem();
    if (!problem.empty())
      problems.push_back(std::move(problem));
  }
  return problems;
}

} // namespace tessik
