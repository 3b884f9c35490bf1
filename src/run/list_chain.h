#pragma once

#include "engine/filter.h"
#include "io/generic_ends.h"
#include "model/list_object.h"

#include <memory>
#include <vector>

namespace tessik {

class TFilterListDocument;

/// Which ends a run's chain has.
enum class TChainMode {
  /// The list's own entries: the input entry makes the head and the output entry the tail.
  Normal,
  /// Clipboard ends around the conversion entries (the list's own ends are skipped).
  Clipboard,
};

/// What the entries of `list` build from besides themselves: its file list and text mode, the
/// memory a sort may hold (remembered in the list's settings), and `collect` for the run's
/// wildcards and folders.
TChainContext chainContext(const TFilterListDocument& list, TCollectOptions collect = {});

/// The chain of a run: the entries, from the last to the first, build their filters in front of
/// the chain built so far, and the head is the input end. Null when the list has no input entry
/// (mode Normal) or no conversion entry builds a filter (mode Clipboard). Only the entries are
/// read: the list's selection and editor page stay as they are, so a caller that shows the list
/// commits its page first.
std::unique_ptr<TGenericInput> buildRunChain(const TFilterListDocument& list, TChainMode mode,
                                             const TChainContext& context);

/// The conversion entries' filters alone (every entry between the first and the last), with
/// neither head nor tail; null when none builds a filter. Reads the entries only, as
/// buildRunChain.
std::unique_ptr<TFilter> buildConversionChain(const TFilterListDocument& list,
                                              const TChainContext& context);

/// True when no entry of the list carries anything from one input to the next, so that its
/// inputs may go through several chains at once.
bool inputsIndependent(const TFilterListDocument& list);

/// The chain of buildRunChain (mode Normal) for a list that splitsAtLineEnds: large files are
/// converted in pieces by `helpers` (each the list's conversions, from buildConversionChain)
/// besides the chain's own conversions, whose results rejoin the chain behind them.
std::unique_ptr<TGenericInput> buildPieceChain(const TFilterListDocument& list,
                                               const TChainContext& context,
                                               std::vector<std::unique_ptr<TFilter>> helpers);

/// The number of processors, the default for the files a run converts at once.
int processorCount();

} // namespace tessik
