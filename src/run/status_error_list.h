#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The error list of a run's status window: counts every error, lists the first 100, then one
/// line saying the limit was reached.
class TStatusErrorList {
public:
  struct Addition {
    /// The first error of the run: the window shows its error area now.
    bool firstError = false;
    /// The lines to append to the list (none once the limit was reached).
    std::vector<std::string> lines;
  };

  Addition addErrorLine(std::string_view text);
  int errorCount() const { return count; }

private:
  int count = 0;
};

} // namespace tessik
