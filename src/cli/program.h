#pragma once

namespace tessik {

/// The command-line program: reads the options, builds and starts the runs of the command line,
/// shows their progress on standard error and returns the exit status once the last run has
/// finished (see run/exit_status.h).
int runProgram(int argc, char** argv);

} // namespace tessik
