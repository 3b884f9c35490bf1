#pragma once

#include "io/file_input.h"
#include "io/generic_ends.h"
#include "run/per_file_chains.h"
#include "run/preview_output.h"
#include "run/undo_journal.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessik {

class TFilterListDocument;

/// Where a run reads and writes.
enum class TRunEnds {
  /// The list's own input and output entries.
  List,
  /// The clipboard, around the list's conversion entries.
  Clipboard,
  /// Standard input to standard output, around the list's conversion entries.
  StandardStreams,
};

/// What a run is asked for besides what its filter list holds; each program fills it from its
/// own options (the command line's, the window's buttons).
struct TRunOptions {
  TRunEnds ends = TRunEnds::List;
  /// Files converted at once, when the list allows it.
  int jobs = 1;
  /// Set: the run writes nothing and shows what it would change on `previewFd`.
  std::optional<TPreviewMode> preview;
  int previewFd = STDOUT_FILENO;
  /// Non-empty: each file replaced in place keeps its original under its name + this.
  std::string backupSuffix;
  /// A run that replaces files in place records them for undo, within `undoLimits`.
  bool keepUndo = true;
  TUndoLimits undoLimits;
  /// How the run expands wildcards and folders.
  TCollectOptions collect;
  /// Set: each file also gets the conversions chosen for its path (its .editorconfig), after
  /// the list's own, one chain for each distinct set; in place, a file that comes out the same
  /// is left as it is. Only a run over files takes them.
  std::shared_ptr<const TPerFileConversions> perFile;
  /// Set by a standard-streams run when the reader of its output has gone.
  std::atomic<bool>* outputReaderGone = nullptr;
};

/// Why a run was refused, in words each program frames its own way.
struct TPlanProblem {
  enum class Kind {
    Range,     ///< a width or size outside the editor's range
    List,      ///< the list cannot run as meant (a pattern that does not compile, no input)
    Journal,   ///< the undo journal cannot be written
    NoFilters, ///< no conversion entry builds a filter
  };
  Kind kind;
  std::string text;
};

/// One run made ready, the same whichever program asks: the list and its ranges checked, the
/// undo journal opened once for all the run's chains, each in-place result guarded by the backup
/// and the journal, and a chain for each of up to `jobs` files at once (when the list allows).
/// Building reads the entries only: the list's selection and editor page stay as they are, so a
/// program commits its own page first. A refused plan names its problems and holds no chain.
class TRunPlan {
public:
  static TRunPlan build(const TFilterListDocument& list, const TRunOptions& options);
  /// A plan of a chain built elsewhere.
  explicit TRunPlan(std::unique_ptr<TGenericInput> chain);
  TRunPlan(TRunPlan&&) noexcept;
  TRunPlan& operator=(TRunPlan&&) noexcept;
  ~TRunPlan();

  /// True when the run can start.
  bool ready() const { return chain_ != nullptr; }
  /// Why it cannot: every range problem in list order, then the others.
  const std::vector<TPlanProblem>& problems() const { return problems_; }
  /// The first problem of that kind, or null.
  const TPlanProblem* problem(TPlanProblem::Kind kind) const;
  /// The journal the run records in; null when it records nothing.
  const std::shared_ptr<TUndoJournal>& journal() const { return journal_; }
  /// The chain, for the run that owns it from now on.
  std::unique_ptr<TGenericInput> takeChain() { return std::move(chain_); }

private:
  TRunPlan();

  std::unique_ptr<TGenericInput> chain_;
  std::vector<TPlanProblem> problems_;
  std::shared_ptr<TUndoJournal> journal_;
};

/// What a journal calls a run of `list`: its file name, or the captions of its conversions.
std::string runDescription(const TFilterListDocument& list);

} // namespace tessik
