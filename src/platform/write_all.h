#pragma once

#include <string_view>

namespace tessik {

/// Writes all of `data` to `fd`, going on after a signal (EINTR) and after a short write. On
/// failure returns false with the errno value in `error`; a write that takes nothing counts as
/// ENOSPC, so that no caller loops on it.
bool writeAll(int fd, std::string_view data, int& error);

} // namespace tessik
