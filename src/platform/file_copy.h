#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tessik {

/// Whether a copy may replace a file already at its target.
enum class TCopyTarget { Replace, MustBeNew };

/// Reads what `fd` holds from its current position to its end, handing each block to `take`.
/// False with `error` (an errno value) when a read fails, and false as soon as `take` is.
bool readBlocks(int fd, const std::function<bool(std::string_view)>& take, int& error);

/// Copies what `from` holds from its current position on to `to`; false with `error` (an errno
/// value) when a read or a write fails.
bool copyDescriptor(int from, int to, int& error);

/// Copies `from` to `to` with its permission bits, times, ACL and user extended attributes, and
/// its owner and group where this process may give them (for backups and kept originals where a
/// hard link cannot be made). On failure the partial copy is removed and errno tells why.
bool copyWithAttributes(const std::string& from, const std::string& to, TCopyTarget target);

} // namespace tessik
