#pragma once

#include <cstddef>

namespace tessik {

/// Raises the number of files this process may hold open to what the system allows it (up to
/// 65 536), so that a run can keep many results waiting to share a flush. Called once at start.
void raiseDescriptorLimit();

/// How many files this process may hold open now.
std::size_t descriptorLimit();

} // namespace tessik
