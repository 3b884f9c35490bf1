#pragma once

#include <cstdint>
#include <optional>

namespace tessik {

/// Under a finite limit on the address space (ulimit -v), makes what the process reserves besides
/// what it uses fit that limit by design, whatever the timing of its threads: every thread
/// allocates from the one malloc arena (each further arena reserves 64 MB on a thread's first
/// allocation) and new threads get stacks of kLimitedStack (instead of the stack limit, 8 MB by
/// default). Without a limit nothing changes. Called once at start, before any thread.
void fitAddressSpaceLimit();

/// The stack of each new thread under a finite address-space limit.
inline constexpr std::uint64_t kLimitedStack = std::uint64_t{1} << 20;

/// The address space the process may still map under its limit: the limit less what is mapped
/// now; none without a limit.
std::optional<std::uint64_t> addressSpaceLeft();

} // namespace tessik
