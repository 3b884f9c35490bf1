#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessik {

class TListObject;

/// True for the options that add pattern entries: --regex=, --regex-i=, --with=, --keep-lines=
/// and --drop-lines=.
bool isPatternOption(std::string_view option);

/// Checks the pattern options in the order given, before anything runs: each pattern must
/// compile and each --regex= be followed by its --with=. A problem is the user's message, with
/// RE2's reason; the program then ends with the usage status.
class TPatternOptionCheck {
public:
  /// The problem with this option; empty when there is none.
  std::string check(std::string_view option);
  /// The problem left at the end of the command line (a --regex= without its --with=).
  std::string finish() const;

private:
  std::optional<std::string> pendingRegex_;
  int pendingGroups_ = 0;
};

/// Turns checked pattern options into entries, in order: --regex= waits for its --with=.
class TPatternOptionEntries {
public:
  /// The entry the option completes, or null (a --regex= waiting for its --with=).
  std::unique_ptr<TListObject> entryFor(std::string_view option);

private:
  std::string pendingPattern_;
  bool pendingIgnoreCase_ = false;
};

} // namespace tessik
