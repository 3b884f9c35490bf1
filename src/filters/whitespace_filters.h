#pragma once

#include "engine/process_lines.h"

#include <string>
#include <string_view>

namespace tessik {

/// Spaces and tabs at the start of each line are removed; line ends stay as they are. Holds the
/// unfinished line across chunks (see TProcessLines).
class TRemoveBlanksFromSOL : public TProcessLines {
public:
  using TProcessLines::TProcessLines;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
};

/// Spaces and tabs at the end of each line are removed; line ends stay as they are. Holds the
/// unfinished line across chunks (see TProcessLines).
class TRemoveBlanksFromEOL : public TProcessLines {
public:
  using TProcessLines::TProcessLines;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
};

/// Empty lines are dropped with their line ends; a line of spaces is not empty. Holds the
/// unfinished line across chunks (see TProcessLines).
class TRemoveBlankLines : public TProcessLines {
public:
  using TProcessLines::TProcessLines;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
};

/// Every run of spaces and tabs (a single tab too) becomes one space; line ends end a run.
/// `state` is 1 right after white space, across chunks; beginFile resets it.
class TRemoveMultipleWhitespace : public TGenericStateMachine {
public:
  using TGenericStateMachine::TGenericStateMachine;

  bool write(std::string_view chunk) override;

private:
  std::string output_;
};

} // namespace tessik
