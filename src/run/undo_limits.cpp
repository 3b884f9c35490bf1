#include "run/undo_limits.h"

#include "model/registry.h"

#include <algorithm>

namespace tessik {

TUndoLimits rememberedUndoLimits() {
  TRegistryKey key;
  TUndoLimits limits;
  limits.runs = readRegInteger(key, "undoRuns", limits.runs);
  limits.bytes =
      static_cast<std::uint64_t>(std::max(
          0, readRegInteger(key, "undoMegabytes", static_cast<std::int32_t>(limits.bytes >> 20))))
      << 20;
  return limits;
}

} // namespace tessik
