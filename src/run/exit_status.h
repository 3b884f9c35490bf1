#pragma once

namespace tessik {

class TRunController;

/// Exit statuses of both programs, which scripts read.
enum : int {
  kExitSuccess = 0,      ///< every run completed without an error
  kExitErrors = 1,       ///< an error was reported, or a run had errors or was interrupted
  kExitUsage = 2,        ///< the command line cannot be used
  kExitBrokenPipe = 141, ///< standard output was closed by its reader (128 + SIGPIPE)
};

/// The status of a program once its runs are over: kExitUsage when its command line had
/// problems (and so ran nothing), kExitErrors when an error was reported or a run had errors or
/// was interrupted, else kExitSuccess.
int exitStatus(int commandLineProblems, const TRunController& runs);

} // namespace tessik
