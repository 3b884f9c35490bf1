#include "cli/program.h"

#include "arguments/command_line.h"
#include "arguments/list_options.h"
#include "arguments/pattern_options.h"
#include "arguments/window_arguments.h"
#include "cli/settings_options.h"
#include "engine/progress_sink.h"
#include "model/conversion_catalogue.h"
#include "model/filter_list_document.h"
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
#include "shell/program_version.h"
#include "shell/registry_store.h"

#include <QCoreApplication>
#include <QSocketNotifier>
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

std::string helpText() {
  std::string text = R"(Usage: tessik [OPTION | SWITCH | FILE]...
Builds a filter list of conversions from the switches, in order, and runs it over the FILEs
(wildcards such as '*.txt' and folders too) at each /G. Switches are not case-sensitive and may
begin with '-' as well as '/': -cu is /CU. An argument whose part before '=' holds another '/'
is a path, never a switch. A well-formed switch is a switch even when a file has its name (write
./-cu for the file); one that only looks like a switch is a path when it names an existing file
or folder (/etc), and an error otherwise. '--' makes every following argument a file, and they
are run with the list built before them as if a final /G followed.
Nothing is run or saved when the command line has an error: a switch that is not well formed,
a filter list, map or list file that cannot be read, a width or size outside the editor's range,
or files after the last /G.

Examples:
  tessik --in-place notes.txt /EDU /G             DOS line ends to Unix, in place (this run)
  tessik report.txt /CU /G                        upper case; in test mode (the default) the
                                                  result goes to report.txt.tSk beside it
  tessik /F=tidy.fll ~/docs /G                    a saved filter list over a folder
  tessik /F=tidy.fll /F=more.fll /G               two lists in one
  tessik a.txt /S=cat /R=dog /G b.txt /TS8 /G     two runs at once
  printf 'x\ty\n' | tessik --stdio /TS4 /G        in a pipe: standard input to standard output

Running:
  /G            run the list built so far over the files given so far, then start afresh
  /Q            accepted for compatibility: the program always ends after its last run
  --open FILE   the same as /F=FILE
  --run FILE    the same as /F=FILE /G: run a filter list file over its stored files
                (FILE is an argument of its own, as a desktop entry's %f gives it)
  /F=FILE       load a filter list file: it replaces the list built before it, and a second
                /F= inserts its conversions ahead of the first one's; its stored files
                replace the files given before it
  /L=FILE       add every line of a text file as a file to process
  /T            test mode: write NAME.tSk beside each file instead of replacing it
  --in-place    replace each file by its result (the counterpart of /T; --set testMode=0
                makes it the remembered default)
  /N            keep each file's date and time
  /BP /BS       binary files: process / skip
  /I            do not include subfolders
  --follow-links   follow the symbolic links met in folders and wildcards
  --exclude=PATTERN   neither collect nor enter files and folders of that name ('*' and '?'
                match any run and any one character); may be given more than once
                These hold for their run, before or after /F=.

Files: folders and wildcards collect regular files, those of subfolders first. They skip the
symbolic links they meet (each is named; a link given by name is followed), never collect the
runs' own NAME.tSk results and TSK*.TMP temporary files, and do not enter .git, .hg or .svn.
New lists skip binary files (a NUL in the first 8 KB; or text that is not UTF-8 and has more
than a fifth of its first 100 bytes outside 1..128); a stored list keeps its own choice, and
/BP processes them. A list that starts with --charset=FROM:... tests files by FROM: only a NUL
makes a file binary, no file is for UTF-16 or UTF-32, and one with their mark is not for BOM. Every name of a hard-linked file is converted:
each name gets a file of its own. A result is never written over another result of the run or a file still to be read:
that file is reported instead.

Conversions (added in the order given):
  /EXY          line ends from X (U Unix, M Mac, D DOS, A detect, Fnn fixed length nn) to
                Y (U, M, D, N none); /ER... keeps stray line-end characters (a lone LF
                going to Unix, or a lone CR going to Mac, is a line end and always stays)
  /S=TEXT /R=NEW   search and replace (/SC= match case, /SW= whole words, /K match case)
  /AS=TEXT /AE=TEXT /AT=TEXT   text at the start of lines / end of file / start of file
  /ALstart,step line numbers
  /TSn /STn /WWn  tabs to spaces / spaces to tabs (tab width n) / word wrap at n
  /M=FILE       character map from a map file
  --regex=PATTERN --with=NEW   replace what a regular expression matches in each line, as
                sed -E 's/PATTERN/NEW/g' (the line end is not part of the line); in NEW \1 to
                \9 or $1 to $9 is a group, & or \0 the whole match, \& an ampersand;
                --regex-i= ignores case
  --keep-lines=PATTERN   only show the lines a regular expression matches, as grep -E
  --drop-lines=PATTERN   remove the lines a regular expression matches, as grep -vE
                (?i) at the start of a pattern ignores case
  /CU /CL /CT /CS /CI /DL ... /HA /HO /PA /PE   built-in conversions (see below)

Options:
  --stdio       /G converts standard input to standard output (in place of the list's own
                input and output); one /G only
  --add=ID      add built-in conversion ID (below); --add=sort adds a sort
  --text=MODE   the text of the list being built: windows (each byte a Windows-1252
                character, CR LF inserted), unix (UTF-8, LF), detect (per file: UTF-8 when
                its first 64 KB are, else Windows-1252; line breaks as its first line end);
                new lists start in the remembered mode (--set textMode=..., detect unless set)
  --charset=FROM:TO[:WHAT]   convert from one character set to another (any ICU knows:
                UTF-8, UTF-16, UTF-16LE, UTF-32, ISO-8859-1, windows-1252, CP437, KOI8-R,
                Shift_JIS, GB18030, ...); FROM may be BOM (read from the byte order mark,
                UTF-8 without one), TO may end in -BOM to write one (UTF-16LE-BOM); without
                WHAT a file that cannot be converted without loss is left as it is and named
                with the first place (--dry-run names them too); WHAT asks for a substitute: ?
                or fffd (replace), report (replace and report each with its line)
  --print       print the list built so far (entries, files, options)
  --save=FILE   save the list built so far as a filter list file
  --settings    show the remembered input and output options
  --set NAME=VALUE   change a remembered option (before anything else), e.g. testMode=0
                or textMode=unix (the text mode new lists start in)
  --quiet       show errors only
  --jobs=N      convert up to N files at once (default: the number of processors); lists with
                a merge, an external program or a random order or case run one file at a time
  --dry-run     convert without writing anything: list each file that would change (sizes
                before and after, lines changed) and count those that would stay the same
  --diff        like --dry-run, but print the changes as a unified diff (patch -p0 applies it)
  --backup=SUFFIX  keep each original replaced in place as NAME+SUFFIX (a hard link)
  --no-undo     do not record the run for undo (needed when the journal cannot be kept)
  --undo[=N]    restore the files of the last (N-th last) run, except those changed since
  --runs        list the recorded runs that --undo can take back
  --help, --version

Runs take turns on a file: one that finds a file being converted by another tessik waits for
it, then converts that result. A file another program changes while it is converted is left as
that program saved it ("changed while it was converted").

Undo: every run that replaces files in place records their originals under
$XDG_STATE_HOME/tessik/runs/ (the last undoRuns runs, at most undoMegabytes; see --settings).

The clipboard: a list whose input or output is the clipboard reaches the desktop's clipboard
through xclip or xsel (X11), or wl-paste and wl-copy of the package wl-clipboard (Wayland);
without them such a run reports what is missing. The window tessik-gui needs none of them.

The log file: when Tessik.log exists in the current folder, every error is appended to it.
Exit status: 0 all runs completed without an error, 1 errors were reported, a run found no
file or was interrupted (Ctrl-C, or the signals HUP, QUIT and TERM; the current file is left as
it was), 2 the command line cannot be used, 141 standard output was closed by its reader (as
behind '| head'; the program ends quietly, as the standard tools do).

Built-in conversions (--add=ID, or the switch shown):
)";
  for (const TConversion& conversion : conversions()) {
    if (!conversion.offered())
      continue;
    std::string line = "  " + std::string(conversion.id < 10 ? " " : "") +
                       std::to_string(conversion.id) + "  " + std::string(conversion.title);
    if (!conversion.commandLineSwitch.empty()) {
      line.resize(std::max<std::size_t>(line.size() + 2, 52), ' ');
      line += conversion.commandLineSwitch;
    }
    text += line + "\n";
  }
  return text;
}

// Ctrl-C is turned into a byte on this pipe, read on the display thread.
int interruptPipe[2] = {-1, -1};

volatile std::sig_atomic_t interruptions = 0;

extern "C" void onInterrupt(int signal) {
  if (interruptions == 0) {
    interruptions = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(interruptPipe[1], &byte, 1);
    return;
  }
  // Stopping at once: the files being converted stay as they were, and their half-written
  // temporary files go with the program.
  removeTemporaryFiles();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void catchInterrupts() {
  if (::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  // The first interruption cancels the runs; a second one ends the program at once.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  // A closed terminal, a quit key or a stop asked by the system leave nothing behind either.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    sigaction(signal, &action, nullptr);
}

struct Options {
  bool stdio = false;
  bool quiet = false;
  int jobs = processorCount();
  bool showSettings = false;
  std::optional<TPreviewMode> preview;
  std::string backupSuffix;
  bool noUndo = false;
  int undo = 0; // the N-th last run to undo; 0: none
  bool listRuns = false;
  std::vector<std::string> settings;
  std::vector<std::string> arguments; // what the command line processes, in order
  std::string problem;
};

// The options that act before anything else; the rest keep their place.
Options readOptions(int argc, char** argv, int& exitNow) {
  Options options;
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
      std::cout << helpText();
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
      options.jobs = *jobs;
    } else if (argument == "--dry-run") {
      if (!options.preview)
        options.preview = TPreviewMode::List;
    } else if (argument == "--diff") {
      options.preview = TPreviewMode::Diff;
    } else if (argument.starts_with("--backup=")) {
      options.backupSuffix = argument.substr(9);
      options.problem = backupSuffixProblem(options.backupSuffix);
      if (!options.problem.empty())
        break;
    } else if (argument == "--no-undo") {
      options.noUndo = true;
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
    } else if (argument == "--print" || argument.starts_with("--save=") ||
               argument.starts_with("--add=") || argument == "--in-place" ||
               argument == "--follow-links" || argument.starts_with("--exclude=") ||
               argument.starts_with("--text=") || argument.starts_with("--charset=")) {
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
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

std::string sizeText(std::uint64_t bytes) {
  if (bytes < 10 * 1024)
    return std::to_string(bytes) + " bytes";
  if (bytes < 10 * 1024 * 1024)
    return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes / (1024 * 1024)) + " MB";
}

std::string runsListing() {
  const std::vector<TRecordedRun> runs = recordedRuns();
  if (runs.empty())
    return "No runs recorded in " + TUndoJournal::runsFolder() + "\n";
  std::string text;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TRecordedRun& run = runs[i];
    text += std::to_string(i + 1) + "  " + run.started + "  " + std::to_string(run.files) +
            (run.files == 1 ? " file, " : " files, ") + sizeText(run.bytes) + "  " + run.list +
            "\n";
  }
  return text;
}

int undoRunNumber(int number) {
  const TUndoReport report = undoRecordedRun(number);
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
  QCoreApplication app(argc, argv);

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
    std::cout << runsListing();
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
  controller.onTerminate = [] { QCoreApplication::quit(); };
  controller.newRunDisplay = [&terminal] { return terminal.newRun(); };

  catchInterrupts();
  QSocketNotifier interrupts(interruptPipe[0], QSocketNotifier::Read);
  QObject::connect(&interrupts, &QSocketNotifier::activated, [&] {
    char bytes[16];
    while (::read(interruptPipe[0], bytes, sizeof bytes) > 0) {
    }
    controller.cancelAll();
    terminal.statusLine("Interrupting: the current file is left as it was, and so is an earlier "
                        "NAME.tSk of it in test mode (Ctrl-C again to stop at once)");
  });

  std::atomic<bool> outputReaderGone{false};
  TRunOptions runOptions;
  runOptions.ends = options.stdio ? TRunEnds::StandardStreams : TRunEnds::List;
  runOptions.jobs = options.jobs;
  runOptions.preview = options.preview;
  runOptions.backupSuffix = options.backupSuffix;
  runOptions.keepUndo = !options.noUndo;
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
    app.exec();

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
  std::cout.flush();
  if (std::fflush(stdout) == 0 && !std::ferror(stdout))
    return status;
  const int error = errno;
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
