#include "run/run_plan.h"

#include "io/file_pieces.h"
#include "io/stdio_ends.h"
#include "model/filter_list_document.h"
#include "model/io_entries.h"
#include "model/value_ranges.h"
#include "run/list_chain.h"
#include "run/placement_guard.h"
#include "run/unchanged_results.h"

namespace tessik {

namespace {

// The chain of a run over standard input: the conversions between the stream ends, with the
// preview in place of the output for a dry run.
std::unique_ptr<TGenericInput> streamChain(const TFilterListDocument& list,
                                           const TChainContext& context, const TRunOptions& options,
                                           const std::shared_ptr<TPreviewReport>& report) {
  std::unique_ptr<TFilter> chain = buildConversionChain(list, context);
  if (!chain)
    return nullptr;
  const TDeclaredText declared = TInputObject::declaredText(chain.get());
  if (report) {
    auto original = std::make_shared<TPreviewOutput::StreamOriginal>();
    chain->lastFilter()->setNext(std::make_unique<TPreviewOutput>(report, original));
    chain = std::make_unique<TOriginalTee>(std::move(chain), original);
  } else {
    chain->lastFilter()->setNext(std::make_unique<TConvertedJoin>(
        std::make_unique<TStdoutOutput>(STDOUT_FILENO, options.outputReaderGone)));
    // Standard input redirected from a large file is converted in pieces at once, as a file is.
    if (options.jobs > 1 && splitsAtLineEnds(list)) {
      std::vector<std::unique_ptr<TFilter>> helpers;
      for (int i = 0; i < options.jobs; ++i)
        helpers.push_back(buildConversionChain(list, context));
      chain = std::make_unique<TFilePieces>(std::move(chain), std::move(helpers));
    }
  }
  auto input = std::make_unique<TStdinInput>(std::move(chain));
  input->setTextMode(context.textMode);
  // The list's choice for binary files holds for standard input as for files.
  if (const auto* entry =
          list.count() > 0 ? dynamic_cast<const TInputObject*>(&list.entry(0)) : nullptr)
    input->setBinaryFiles(static_cast<TBinaryFiles>(entry->skipBinary), declared);
  return input;
}

} // namespace

TRunPlan::TRunPlan() = default;
TRunPlan::TRunPlan(std::unique_ptr<TGenericInput> chain) : chain_(std::move(chain)) {}
TRunPlan::TRunPlan(TRunPlan&&) noexcept = default;
TRunPlan& TRunPlan::operator=(TRunPlan&&) noexcept = default;
TRunPlan::~TRunPlan() = default;

const TPlanProblem* TRunPlan::problem(TPlanProblem::Kind kind) const {
  for (const TPlanProblem& problem : problems_)
    if (problem.kind == kind)
      return &problem;
  return nullptr;
}

std::string runDescription(const TFilterListDocument& list) {
  if (!list.filterListFileName.empty())
    return list.filterListFileName;
  std::string description;
  for (int i = 1; i + 1 < list.count(); ++i)
    description += (i > 1 ? ", " : "") + list.entry(i).title();
  return description;
}

TRunPlan TRunPlan::build(const TFilterListDocument& list, const TRunOptions& options) {
  TRunPlan plan;
  for (std::string& problem : valueRangeProblems(list))
    plan.problems_.push_back({TPlanProblem::Kind::Range, std::move(problem)});
  // A list with an entry that cannot run as meant (a pattern that does not compile) is not run.
  if (std::string problem = list.firstProblem(); !problem.empty())
    plan.problems_.push_back({TPlanProblem::Kind::List, std::move(problem)});
  if (!plan.problems_.empty())
    return plan;

  if (options.perFile && options.ends != TRunEnds::List) {
    plan.problems_.push_back({TPlanProblem::Kind::List,
                              "The properties of .editorconfig files apply to files, not to "
                              "standard input or the clipboard"});
    return plan;
  }

  std::shared_ptr<TPreviewReport> report;
  if (options.preview)
    report = std::make_shared<TPreviewReport>(options.previewFd, *options.preview,
                                              options.outputReaderGone);
  const bool inPlace = options.ends == TRunEnds::List && !report && list.count() > 0 &&
                       list.entry(list.count() - 1).replacesInputs();
  TCollectOptions collect = options.collect;
  // A run that writes clears up after runs killed midway, and never takes its own backups
  // (nor those of its earlier runs) for inputs.
  collect.removeStaleTemporaryFiles = !report;
  if (inPlace)
    collect.backupSuffix = options.backupSuffix;
  const TChainContext context = chainContext(list, std::move(collect));
  if (options.ends == TRunEnds::StandardStreams) {
    plan.chain_ = streamChain(list, context, options, report);
    if (!plan.chain_)
      plan.problems_.push_back({TPlanProblem::Kind::NoFilters, "No filters have been specified"});
    return plan;
  }

  TKeepOriginals keep;
  if (inPlace) {
    keep.backupSuffix = options.backupSuffix;
    if (options.keepUndo && options.undoLimits.runs > 0) {
      std::string problem;
      keep.journal = TUndoJournal::start(runDescription(list), options.undoLimits, problem);
      // Nothing is replaced that could not be taken back.
      if (!keep.journal) {
        plan.problems_.push_back({TPlanProblem::Kind::Journal, std::move(problem)});
        return plan;
      }
    }
  }
  const auto adapt = [&](TFilter& head) {
    if (options.perFile) {
      TPerFileChains::Described described;
      if (report && report->mode() == TPreviewMode::List)
        described = [report](const std::string& path, const std::string& applied) {
          report->describe(path, applied);
        };
      choosePerFile(head, options.perFile, std::move(described));
    }
    if (report) {
      previewInsteadOfOutput(head, report);
      return;
    }
    // In place a result that is its input byte for byte is not written: the file keeps its
    // inode, links and times, and gets no backup and no journal entry.
    if (inPlace)
      leaveUnchangedResults(head);
    if (keep.journal || !keep.backupSuffix.empty())
      guardPlacement(head, keep);
  };

  const TChainMode mode =
      options.ends == TRunEnds::Clipboard ? TChainMode::Clipboard : TChainMode::Normal;
  // A large file is cut at line ends and its pieces converted at once. A dry run always lists a
  // large file's changes piece by piece, so that its count is the same with any number of jobs.
  if (mode == TChainMode::Normal && (options.jobs > 1 || report) && splitsAtLineEnds(list)) {
    std::vector<std::unique_ptr<TFilter>> helpers;
    for (int i = 0; i < std::max(options.jobs, 1); ++i)
      if (std::unique_ptr<TFilter> helper = buildConversionChain(list, context))
        helpers.push_back(std::move(helper));
    plan.chain_ = buildPieceChain(list, context, std::move(helpers));
  } else {
    plan.chain_ = buildRunChain(list, mode, context);
  }
  if (!plan.chain_) {
    if (mode == TChainMode::Clipboard)
      plan.problems_.push_back({TPlanProblem::Kind::NoFilters, "No filters have been specified"});
    else
      plan.problems_.push_back({TPlanProblem::Kind::List, "The filter list has no input to read"});
    return plan;
  }
  adapt(*plan.chain_);
  if (mode == TChainMode::Normal && options.jobs > 1 && inputsIndependent(list)) {
    for (int i = 1; i < options.jobs; ++i) {
      // Each chain built afresh from the entries, so that none shares a filter's state.
      std::unique_ptr<TGenericInput> other = buildRunChain(list, mode, context);
      adapt(*other);
      plan.chain_->addParallelChain(other->setNext(nullptr));
    }
  }
  plan.journal_ = std::move(keep.journal);
  return plan;
}

} // namespace tessik
