#pragma once

// Starting a program for the user (an editor, a viewer) so that a start that fails at once is
// told, not only one that cannot be started.

#include <functional>
#include <string>
#include <vector>

namespace tessik {

/// Hears that a started program ended at once with a failure: its exit status, or -1 when it
/// was killed by a signal.
using TStartFailed = std::function<void(int status)>;

/// How long after its start a program's failure still means it did not do what it was started
/// for; a later exit, whatever its status, is the user's own doing.
inline constexpr int kStartFailureMilliseconds = 5000;

/// Starts the program `arguments[0]` names as startDetached does (a session of its own, standard
/// input from /dev/null; a name without '/' searched along PATH) and returns 0 or the errno value
/// that tells why it could not start. With `onFailure` and an event loop, the program is watched:
/// when it ends within kStartFailureMilliseconds with a failure, `onFailure` hears it from the
/// event loop. The program runs on when this program ends.
int startWatched(const std::vector<std::string>& arguments, const std::string& folder,
                 const TStartFailed& onFailure);

} // namespace tessik
