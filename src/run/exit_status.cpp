#include "run/exit_status.h"

#include "run/run_controller.h"

namespace tessik {

int exitStatus(int commandLineProblems, const TRunController& runs) {
  if (commandLineProblems > 0)
    return kExitUsage;
  if (runs.errorsReported > 0 || runs.runsWithErrors > 0 || runs.runsInterrupted > 0)
    return kExitErrors;
  return kExitSuccess;
}

} // namespace tessik
