#pragma once

#include <cstdint>

namespace tessik::bench {

/// Heap allocations made by the program so far (every operator new counts).
std::uint64_t allocationCount();

} // namespace tessik::bench
