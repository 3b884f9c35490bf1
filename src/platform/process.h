#pragma once

// Starting an external program from a command line, without a shell.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The words of `commandLine` as a POSIX shell splits them: blanks (space, tab, newline) separate
/// words; single quotes keep everything up to the next single quote; double quotes keep
/// everything but let a backslash escape '$', '`', '"', '\' and a newline; elsewhere a backslash
/// keeps the next character (and drops a backslash-newline pair). Nothing is expanded. Empty
/// when a quote is not closed.
std::optional<std::vector<std::string>> splitCommandLine(std::string_view commandLine);

/// How a program run ended.
struct TProgramResult {
  bool started = false;   ///< false: no program could be started (error tells why)
  int error = 0;          ///< errno value when not started
  bool signalled = false; ///< the program was ended by a signal
  int status = 0;         ///< exit code, or the signal's number when signalled
};

/// Runs the program the first word of `commandLine` names (searched along PATH when it holds no
/// '/') with the other words as its arguments, in the current folder and environment, with this
/// process's standard handles; waits, without a time limit, until it has ended.
TProgramResult runProgram(std::string_view commandLine);

} // namespace tessik
