#include "cli/program.h"

#include "arguments/command_line.h"
#include "arguments/help_text.h"
#include "arguments/list_options.h"
#include "arguments/pattern_options.h"
#include "arguments/program_version.h"
#include "arguments/window_arguments.h"
#include "cli/settings_options.h"
#include "engine/progress_sink.h"
#include "model/conversion_catalogue.h"
#include "model/filter_list_document.h"
#include "model/registry_store.h"
#include "platform/desktop_clipboard.h"
#include "platform/file_system.h"
#include "run/command_line_runs.h"
#include "run/exit_status.h"
#include "run/list_chain.h"
#include "run/run_controller.h"
#include "run/terminal_status.h"
#include "run/undo_command.h"
#include "run/undo_journal.h"
#include "run/undo_limits.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

// Ctrl-C is turned into a byte on this pipe, read on the display thread.
int interruptPipe[2] = {-1, -1};

// Zero until the first signal, and never set back. A volatile sig_atomic_t is a type that a
// handler may write and that is read again on every use.
volatile std::sig_atomic_t interruptions = 0;

// The first signal asks for an orderly stop and returns; the next one ends the process. The
// counter is shared by the four signals of catchInterrupts, so a SIGTERM that follows a Ctrl-C
// already counts as the second.
extern "C" void onInterrupt(int signal) {
  if (interruptions == 0) {
    interruptions = 1;
    const char byte = 1;
    // The byte's value carries no meaning; its arrival wakes the QSocketNotifier in runArguments.
    // write may be called from a signal handler, which Qt calls and most library functions may
    // not.
    [[maybe_unused]] const ssize_t ignored = ::write(interruptPipe[1], &byte, 1);
    return;
  }
  // Stopping at once: the files being converted stay as they were, and their half-written
  // temporary files go with the program.
  removeTemporaryFiles();
  // With the default action restored, the raised signal ends the process as that signal would
  // have, so the parent sees the true cause. The signal is blocked while its own handler runs and
  // takes effect when the handler returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Must run before the notifier is made, since it fills interruptPipe. If the pipe cannot be made,
// no handler is installed and the signals keep the action they had.
void catchInterrupts() {
  // O_NONBLOCK matters at both ends: the handler cannot hang on a full pipe, and the loop that
  // drains the pipe stops when it is empty instead of blocking the display thread. O_CLOEXEC keeps
  // the pipe out of programs started with exec.
  if (::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  // The first interruption cancels the runs; a second one ends the program at once.
  action.sa_flags = SA_RESTART;
  // An empty mask leaves the other signals deliverable while the handler runs.
  sigemptyset(&action.sa_mask);
  // A closed terminal, a quit key or a stop asked by the system leave nothing behind either.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    sigaction(signal, &action, nullptr);
}

struct Options {
  bool stdio = false;
  bool quiet = false;
  bool showSettings = false;
  /// What the options say of the runs: jobs, shard, preview, backup and undo.
  TRunOptions run;
  int undo = 0; // the N-th last run to undo; 0: none
  bool listRuns = false;
  std::vector<std::string> settings;
  std::vector<std::string> arguments; // what the command line processes, in order
  std::string problem;
};

// The options that act before anything else; the rest keep their place.
Options readOptions(int argc, char** argv, int& exitNow) {
  Options options;
  options.run.jobs = processorCount();
  TPatternOptionCheck patterns;
  exitNow = -1;
  bool switchesEnded = false;
  int filesAfterSwitches = 0;
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (switchesEnded || !argument.starts_with("--") || argument == "--") {
      // The files after "--" are run as if a final /G followed them.
      if (switchesEnded && argument != "--" && !filesAfterSwitches++)
        ++runs;
      switchesEnded = switchesEnded || argument == "--";
      if (!switchesEnded && TCommandLine::isSwitch(argument) &&
          (argument == "/G" || argument == "/g" || argument == "-G" || argument == "-g"))
        ++runs;
      options.arguments.push_back(argument);
    } else if (argument == "--help") {
      std::cout << helpText(commandLineHelp());
      exitNow = kExitSuccess;
      return options;
    } else if (argument == "--version") {
      std::cout << "tessik " << programVersion() << "\n";
      exitNow = kExitSuccess;
      return options;
    } else if (argument == "--stdio") {
      options.stdio = true;
    } else if (argument == "--quiet") {
      options.quiet = true;
    } else if (argument.starts_with("--jobs=")) {
      const std::optional<std::int32_t> jobs = readInteger(argument.substr(7));
      if (!jobs || *jobs < 1 || *jobs > 1024) {
        options.problem = "--jobs takes a number of files to convert at once, from 1 to 1024, "
                          "not \"" +
                          argument.substr(7) + "\"";
        break;
      }
      options.run.jobs = *jobs;
    } else if (argument.starts_with("--shard=")) {
      const std::string value = argument.substr(8);
      const std::size_t slash = value.find('/');
      const std::optional<std::int32_t> part =
          slash == std::string::npos ? std::nullopt : readInteger(value.substr(0, slash));
      const std::optional<std::int32_t> parts =
          slash == std::string::npos ? std::nullopt : readInteger(value.substr(slash + 1));
      if (!part || !parts || *parts < 1 || *part < 1 || *part > *parts) {
        options.problem =
            "--shard takes K/N, part K of N counted from 1 (as 1/4 to 4/4), not \"" + value + "\"";
        if (part && parts && *part == 0 && *parts > 0)
          options.problem += ": a part counted from 0 is one more (--shard=$((INDEX + 1))/N)";
        break;
      }
      options.run.collect.shardPart = static_cast<std::uint32_t>(*part);
      options.run.collect.shardParts = static_cast<std::uint32_t>(*parts);
    } else if (argument == "--dry-run") {
      if (!options.run.preview)
        options.run.preview = TPreviewMode::List;
    } else if (argument == "--diff") {
      options.run.preview = TPreviewMode::Diff;
    } else if (argument.starts_with("--backup=")) {
      options.run.backupSuffix = argument.substr(9);
      options.problem = backupSuffixProblem(options.run.backupSuffix);
      if (!options.problem.empty())
        break;
    } else if (argument == "--no-undo") {
      options.run.keepUndo = false;
    } else if (argument == "--undo" || argument.starts_with("--undo=")) {
      const std::optional<std::int32_t> n =
          argument == "--undo" ? std::optional<std::int32_t>(1) : readInteger(argument.substr(7));
      if (!n || *n < 1) {
        options.problem = "--undo=N takes the number of the run to undo, 1 the last (see "
                          "tessik --runs), not \"" +
                          argument.substr(7) + "\"";
        break;
      }
      options.undo = *n;
    } else if (argument == "--runs") {
      options.listRuns = true;
    } else if (argument == "--settings") {
      options.showSettings = true;
    } else if (argument == "--set" || argument.starts_with("--set=")) {
      if (argument == "--set" && i + 1 >= argc) {
        options.problem = "--set needs NAME=VALUE, for example --set testMode=0";
        break;
      }
      options.settings.push_back(argument == "--set" ? argv[++i] : argument.substr(6));
    } else if (argument == "--open" || argument == "--run" || argument.starts_with("--open=") ||
               argument.starts_with("--run=")) {
      std::vector<std::string> given{argument};
      if (argument.find('=') == std::string::npos && i + 1 < argc)
        given.emplace_back(argv[++i]);
      for (std::string& expanded : expandOpenAndRun(given)) {
        runs += expanded == "/G" ? 1 : 0;
        options.arguments.push_back(std::move(expanded));
      }
    } else if (argument == "--exclude") {
      options.problem = "--exclude needs a name or pattern: --exclude=PATTERN";
      break;
    } else if (isListOption(argument)) {
      options.arguments.push_back(argument);
    } else if (isPatternOption(argument)) {
      options.problem = patterns.check(argument);
      if (!options.problem.empty())
        break;
      options.arguments.push_back(argument);
    } else {
      options.problem = "Unknown option " + argument + " (see tessik --help)";
      break;
    }
  }
  if (options.problem.empty())
    options.problem = patterns.finish();
  if (options.problem.empty() && options.stdio && runs > 1)
    options.problem = "--stdio reads standard input once: give only one /G";
  return options;
}

// A standard stream the caller closed would be taken by the next file the program opens, and
// what is meant for the stream would go into that file. Each closed one is held by /dev/null,
// opened the wrong way round so that using it still fails and is reported.
void holdClosedStandardStreams() {
  // Going upward from 0 matters: open returns the lowest free descriptor, which is then normally
  // the closed one itself, and dup2 is needed only if it is not.
  for (int fd = 0; fd <= 2; ++fd) {
    // F_GETFD changes nothing and fails with EBADF only for a descriptor that is not open.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

int undoRunNumber(int number) {
  const TUndoReport report =
      undoRecordedRun(number, [](std::string_view text) { std::cerr << text << "\n"; });
  for (const std::string& problem : report.problems)
    std::cerr << problem << "\n";
  if (!report.summary.empty())
    std::cerr << report.summary << "\n";
  return report.succeeded ? kExitSuccess : kExitErrors;
}

} // namespace

namespace {

int runArguments(int argc, char** argv) {
  holdClosedStandardStreams();
  int exitNow = -1;
  Options options = readOptions(argc, argv, exitNow);
  if (exitNow >= 0)
    return exitNow;
  if (!options.problem.empty()) {
    std::cerr << options.problem << "\n";
    return kExitUsage;
  }
  if (options.arguments.empty() && options.settings.empty() && !options.showSettings &&
      !options.listRuns && options.undo == 0) {
    std::cerr << "Usage: tessik [OPTION | SWITCH | FILE]... /G   (tessik --help tells more)\n";
    return kExitUsage;
  }

  // A pipe whose reader has gone is reported as a write error, not a silent death; so is a file
  // that reaches the size limit (ulimit -f): the write fails with "File too large".
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  for (const std::string& setting : options.settings) {
    const std::string problem = applySetting(setting);
    if (!problem.empty()) {
      std::cerr << problem << "\n";
      return kExitUsage;
    }
  }
  if (options.showSettings)
    std::cout << settingsListing();
  if (options.listRuns)
    std::cout << recordedRunsListing();
  if (options.undo > 0) {
    const int status = undoRunNumber(options.undo);
    if (status != kExitSuccess || options.arguments.empty())
      return status;
  }
  if (options.arguments.empty())
    return kExitSuccess;

  installSystemClipboard(std::make_unique<TDesktopClipboard>());

  TTerminalStatus terminal(STDERR_FILENO, options.quiet || options.stdio
                                              ? TTerminalStatus::Mode::Quiet
                                              : TTerminalStatus::Mode::Progress);
  TRunController controller;
  controller.quitWhenDone = true;
  controller.showRunErrorsInStatusLine = false;
  const bool quiet = terminal.mode() == TTerminalStatus::Mode::Quiet;
  controller.onStatusLine = [&terminal, quiet](std::string_view text) {
    // Reading a list file is progress, not an error.
    if (!(quiet && text.starts_with("Processing ")))
      terminal.statusLine(text);
  };
  controller.onErrorBox = [&terminal](std::string_view text) { terminal.statusLine(text); };
  controller.onTerminate = [&controller] { controller.eventLoop().quit(); };
  controller.newRunDisplay = [&terminal] { return terminal.newRun(); };

  catchInterrupts();
  controller.eventLoop().watch(interruptPipe[0], [&] {
    char bytes[16];
    while (::read(interruptPipe[0], bytes, sizeof bytes) > 0) {
    }
    controller.cancelAll();
    terminal.statusLine("Interrupting: the current file is left as it was, and so is an earlier "
                        "NAME.tSk of it in test mode (Ctrl-C again to stop at once)");
  });

  std::atomic<bool> outputReaderGone{false};
  TRunOptions runOptions = options.run;
  runOptions.ends = options.stdio ? TRunEnds::StandardStreams : TRunEnds::List;
  runOptions.undoLimits = rememberedUndoLimits();
  runOptions.outputReaderGone = &outputReaderGone;
  TCommandLineRuns runs(controller, runOptions);

  TRegistryStore settings;
  TFilterListDocument list(settings);
  TCommandLine commandLine(list, runs);
  // Nobody can answer here; the entries before the load are given up, and the user is told.
  commandLine.onSaveQuestion = [&terminal](const std::string&) {
    terminal.statusLine("The entries given before /F= are replaced by the filter list file (use "
                        "--save=FILE before it to keep them)");
    return std::int16_t{kAnswerNo};
  };
  TListOptions listOptions(list, commandLine, settings, std::cout);
  commandLine.onLongOption = [&](const std::string& option) { return listOptions.take(option); };

  // Without a window nothing can be shown in a box: the errors are logged as well.
  controller.windowInteractive = false;
  commandLine.processCommandLine(options.arguments);

  // A command line that cannot be carried out as written touches no file.
  if (commandLine.usageProblems() > 0) {
    std::cerr << "Nothing was run or saved: the command line has "
              << (commandLine.usageProblems() == 1 ? "an error" : "errors")
              << " (tessik --help tells more)\n";
    return kExitUsage;
  }
  listOptions.saveLists();
  runs.startRuns();
  if (controller.runCount > 0)
    controller.eventLoop().exec();

  if (commandLine.runSwitches == 0 && !listOptions.listUsed()) {
    std::cerr << "Nothing was run: end the list with /G (tessik --help tells more)\n";
    return kExitUsage;
  }
  // As the standard tools end behind `head`: quietly, with the status of a broken pipe.
  if (outputReaderGone.load())
    return kExitBrokenPipe;
  return exitStatus(commandLine.usageProblems(), controller);
}

// What --help, --print and the like wrote is still buffered: a full disk or a closed pipe shows
// only now, and must not end as success.
int withStandardOutputFlushed(int status) {
  // Both layers are flushed, first the C++ stream and then the C one. ferror also catches a write
  // that failed earlier, when the last flush has nothing left to do.
  std::cout.flush();
  if (std::fflush(stdout) == 0 && !std::ferror(stdout))
    return status;
  // Copied at once, since the output below may change errno.
  const int error = errno;
  // A status that already tells of a failure is kept: a usage error stays 2 even if the pipe is
  // closed, and only a success becomes 141.
  if (error == EPIPE)
    return status == kExitSuccess ? kExitBrokenPipe : status;
  std::cerr << "Cannot write standard output: " << std::strerror(error) << "\n";
  return status == kExitSuccess ? kExitErrors : status;
}

} // namespace

int runProgram(int argc, char** argv) {
  return withStandardOutputFlushed(runArguments(argc, argv));
}

} // namespace tessik
