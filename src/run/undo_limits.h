#pragma once

#include "run/undo_journal.h"

namespace tessik {

/// How many runs, and how much of their originals, the undo journals keep: the remembered
/// settings undoRuns and undoMegabytes, or their defaults.
TUndoLimits rememberedUndoLimits();

} // namespace tessik
