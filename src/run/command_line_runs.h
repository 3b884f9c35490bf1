#pragma once

#include "arguments/command_line.h"
#include "run/run_plan.h"

#include <vector>

namespace tessik {

class TRunController;

/// The runs of a command line, the same in both programs: its reports go to the run controller,
/// and each /G becomes a run plan with the program's run options, waiting until the program has
/// found the whole command line usable and starts them.
class TCommandLineRuns : public TCommandLineHost {
public:
  TCommandLineRuns(TRunController& controller, TRunOptions options)
      : controller(controller), options(std::move(options)) {}

  void reportError(std::string_view text) override;
  void showStatus(std::string_view text) override;
  void showStandardStatus() override;
  void quitWhenRunsEnd() override;
  /// A refused plan's problems as the command line names them.
  std::vector<std::string> planRun(const TFilterListDocument& list,
                                   const TGivenRun& given) override;

  /// Starts the planned runs in the order of their /G; nobody is asked anything.
  void startRuns();

private:
  TRunController& controller;
  TRunOptions options;
  std::vector<TRunPlan> plans;
};

} // namespace tessik
