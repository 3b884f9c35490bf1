#pragma once

#include "engine/filter.h"

#include <string>

namespace tessik {

/// Passes each input through an external program: the input's text is written to `feedFile`;
/// at endOfFile the command line is run (split into words as a shell would, but run without one)
/// and waited for, and the contents of `resultFile`, which the program wrote, go down the chain
/// in 16384-byte chunks in place of the input. Relative names are taken from the current folder.
///
/// Holds across chunks: the open feed file, opened afresh (emptied) at beginFile. When the
/// program cannot be started the run is cancelled. When it cannot be started, is killed, or
/// leaves no readable result, the failure is reported and the output end is told the input was
/// interrupted, so the original file stays as it was. An earlier result file is moved aside
/// while the program runs and put back when the program leaves none; an input that is itself the
/// feed file is refused ("Cannot create file"), as emptying the feed would lose it.
class TExecuteProgram : public TFilter {
public:
  TExecuteProgram(std::unique_ptr<TFilter> next, std::string resultFile, std::string feedFile,
                  std::string commandText);
  ~TExecuteProgram() override;

  void setInputName(std::string_view path) override;
  void beginFile() override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

private:
  void closeFeed();
  bool sendResult();

  std::string resultFile;
  std::string feedFile;
  std::string commandText;
  std::string inputPath_;
  int feedStream = -1;
  bool feedFailed_ = false;
  std::string chunk_;
};

} // namespace tessik
