#pragma once

#include "engine/filter.h"

#include <functional>
#include <memory>

namespace tessik {

class TClipboard;
class TFilterListDocument;

/// How a filter list becomes a chain.
enum class TChainMode {
  /// Every entry, the input entry making the head and the output entry the tail.
  Normal,
  /// The conversion entries between clipboard ends (the list's own ends are skipped).
  Clipboard,
  /// The conversion entries alone, with neither head nor tail.
  MiddleOnly,
};

/// Commits the editor, then asks the entries, from the last to the first, to build their filters
/// in front of the chain built so far. Returns the head, or null when no entry contributed a
/// filter (in clipboard mode: when no conversion entry did).
std::unique_ptr<TFilter> create_filters(TFilterListDocument& list, TChainMode mode);

/// True when no entry of the list carries anything from one input to the next, so that its
/// inputs may go through several chains at once.
bool inputsIndependent(const TFilterListDocument& list);

/// A chain for a run over files (mode Normal) that converts up to `jobs` files at once: when the
/// list allows it (inputsIndependent), the head is given jobs - 1 further chains built from the
/// same list. Null as create_filters.
/// `adapt`, when given, is applied to each chain (from its input end or head) before it is used.
std::unique_ptr<TFilter> create_run_filters(TFilterListDocument& list, int jobs,
                                            const std::function<void(TFilter&)>& adapt = {});

/// The number of processors, the default for `jobs`.
int processorCount();

} // namespace tessik
