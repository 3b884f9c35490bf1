#include "run/command_line_runs.h"

#include "run/editorconfig_style.h"
#include "run/run_controller.h"

namespace tessik {

void TCommandLineRuns::reportError(std::string_view text) {
  controller.logError(text);
}

void TCommandLineRuns::showStatus(std::string_view text) {
  controller.statusBarText(text);
}

void TCommandLineRuns::showStandardStatus() {
  controller.statusBarStandardText();
}

void TCommandLineRuns::quitWhenRunsEnd() {
  controller.quitWhenDone = true;
}

std::vector<std::string> TCommandLineRuns::planRun(const TFilterListDocument& list,
                                                   const TGivenRun& given) {
  TRunOptions run = options;
  run.collect = given.collect;
  // The part of the files this machine takes holds for every run of the command line.
  run.collect.shardPart = options.collect.shardPart;
  run.collect.shardParts = options.collect.shardParts;
  if (given.followEditorConfig)
    run.perFile = std::make_shared<TEditorConfigConversions>();
  TRunPlan plan = TRunPlan::build(list, run);
  if (plan.ready()) {
    plans.push_back(std::move(plan));
    return {};
  }
  std::vector<std::string> texts;
  for (const TPlanProblem& problem : plan.problems()) {
    switch (problem.kind) {
    case TPlanProblem::Kind::Range:
      texts.push_back(problem.text);
      break;
    case TPlanProblem::Kind::List:
      texts.push_back(problem.text + " - the list was not run");
      break;
    case TPlanProblem::Kind::Journal:
      texts.push_back(problem.text + " (give --no-undo to run without undo)");
      break;
    case TPlanProblem::Kind::NoFilters:
      texts.emplace_back("Error - no filters have been specified");
      break;
    }
  }
  return texts;
}

void TCommandLineRuns::startRuns() {
  for (TRunPlan& plan : plans)
    controller.startRun(std::move(plan), {.promptsAllowed = false, .closeWhenDone = false});
  plans.clear();
}

} // namespace tessik
