#pragma once

#include <cstdint>
#include <optional>

namespace tessik {

/// How the process takes memory, chosen once at start, before any thread.
///
/// Under a finite limit on the address space (ulimit -v), what it reserves besides what it uses
/// fits that limit by design, whatever the timing of its threads: every thread allocates from the
/// one malloc arena (each further arena reserves 64 MB on a thread's first allocation) and new
/// threads get stacks of kLimitedStack (instead of the stack limit, 8 MB by default).
///
/// Without a limit, buffers of up to 32 MB come from the allocator's heap and up to 64 MB freed
/// stay there: the pieces of a large file and their comparisons take and give back buffers of
/// megabytes on every thread, which are then reused instead of being mapped anew, page by page.
void setMemoryPolicy();

/// The stack of each new thread under a finite address-space limit.
inline constexpr std::uint64_t kLimitedStack = std::uint64_t{1} << 20;

/// The address space the process may still map under its limit: the limit less what is mapped
/// now; none without a limit.
std::optional<std::uint64_t> addressSpaceLeft();

} // namespace tessik
