#pragma once

// Starting a program that runs on by itself, as a desktop starts an application.

#include <string>
#include <vector>

namespace tessik {

/// Starts the program `arguments[0]` names (a path; searched along PATH when it holds no '/')
/// with the other words as its arguments, in `folder` (the current folder when empty), in a
/// session of its own with standard input from /dev/null and the signals in their default state,
/// and does not wait for it. Returns 0 when the program was started, else the errno value that
/// tells why not (ENOENT: no such program or folder, EACCES: no permission, ENOEXEC: not a
/// program).
int startDetached(const std::vector<std::string>& arguments, const std::string& folder);

/// In a child between fork and exec: every signal in its default state and unblocked, as a
/// desktop starts a program. Only calls that are safe there.
void restoreDefaultSignals();

} // namespace tessik
