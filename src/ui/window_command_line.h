#pragma once

#include <string>
#include <vector>

namespace tessik {

class TMainWindow;

/// The window's command line: the switches and list options of `tessik`, worked through on the
/// window's list once it is shown. Nothing is run or saved unless the whole command line can be
/// carried out; with /Q the problems go to standard error and the program ends.
class TWindowCommandLine {
public:
  explicit TWindowCommandLine(TMainWindow& window) : window(window) {}

  /// Works through the program's arguments as the command-line program does; the runs of its
  /// /G switches start when the whole command line could be used.
  void process(const std::vector<std::string>& arguments);
  /// The command line could not be carried out (only counted while /Q asked to quit).
  int problems() const { return problems_; }

private:
  TMainWindow& window;
  int problems_ = 0;
};

} // namespace tessik
