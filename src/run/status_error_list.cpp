/*
 * Counts errors and returns the lines each one adds to a list.
 */
#include "run/status_error_list.h"

#include "run/run_display.h"

namespace tessik {

TStatusErrorList::Addition TStatusErrorList::addErrorLine(std::string_view text) {
  Addition addition;
  addition.firstError = count == 0;
  ++count;
  if (count <= kErrorListLimit) {
    addition.lines.emplace_back(text);
  }
  // The 100th error yields two lines: its own text, then "100 errors found - limit reached".
  if (count == kErrorListLimit) {
    addition.lines.push_back(errorLimitLine(count));
  }
  return addition;
}

} // namespace tessik
