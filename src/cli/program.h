#pragma once

namespace tessik {

/// Exit statuses of the command-line program.
enum : int {
  kExitSuccess = 0,      ///< every run completed without an error
  kExitErrors = 1,       ///< an error was reported, or a run was interrupted
  kExitUsage = 2,        ///< the command line cannot be used
  kExitBrokenPipe = 141, ///< standard output was closed by its reader (128 + SIGPIPE)
};

/// The command-line program: reads the options, builds and starts the runs of the command line,
/// shows their progress on standard error and returns the exit status once the last run has
/// finished.
int runProgram(int argc, char** argv);

} // namespace tessik
