#pragma once

#include "model/filter_list_commands.h"
#include "run/preview_output.h"
#include "run/undo_journal.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class TFilter;
class TFilterListDocument;
class TInputObject;
class TListObject;
class TOutputObject;
class TRunController;

/// The command line of the program: the arguments build a filter list and a file list, set input
/// and output options, and make a run of each /G. Switches begin with '/' or '-' and are matched
/// without regard to case; an argument is taken for a switch only when the part before its first
/// '=' holds no further '/' (so /home/ann/report.txt and /data/x are files). A well-formed switch
/// is a switch even when a file of that name exists; anything else that looks like a switch is a
/// file when it names one (/etc) and otherwise an error. "--" ends the switches: every argument
/// after it is a file. Other arguments beginning with "--" are the program's own options, given to
/// `onLongOption`.
///
/// Nothing runs while the command line is read: the runs wait for startRuns, which the program
/// calls only when the command line had no problem (a bad switch, a filter list, map or list file
/// that cannot be read, files after the last /G, ...), so a command line that cannot be carried
/// out as written touches no file.
class TCommandLine {
public:
  TCommandLine(TFilterListDocument& list, TRunController& controller);

  /// Works through `arguments` (without the program's name) from the first to the last.
  void processCommandLine(const std::vector<std::string>& arguments);
  /// Starts the runs the /G switches made, in their order.
  void startRuns();
  /// A problem that keeps the command line from being carried out (a bad switch, a filter list,
  /// map or list file that cannot be used): shown and logged, and counted.
  void usageProblem(std::string_view text);
  /// Problems found so far.
  int usageProblems() const { return static_cast<int>(usageProblems_.size()); }
  /// Their texts, in the order they were found.
  const std::vector<std::string>& usageProblemTexts() const { return usageProblems_; }

  /// Adds a file, folder or wildcard to the file list; a folder becomes the folder followed by
  /// "/*.*".
  void testThenAdd(const std::string& fileEntry);
  /// Adds every line of a text file (CR LF, LF or CR ends a line) as a file entry.
  void processFile(const std::string& path);
  /// Reads a filter list file into the list: in insert mode its conversion entries go before the
  /// selected entry, otherwise it replaces the list; with `applyListSettings` its comments and file
  /// list replace the list's. Read errors go to logError.
  void loadFilterList(const std::string& path, bool insertMode, bool applyListSettings);

  /// True when `argument` is taken for a switch, well-formed or not (see the class comment); "--"
  /// and the long options are not switches.
  static bool isSwitch(std::string_view argument);

  /// Every /G runs the list's conversions from standard input to standard output, in place of
  /// the list's own input and output entries.
  bool standardStreamRuns = false;
  /// How many files a run over files converts at once (when its list allows; --jobs).
  int jobs = 1;
  /// Set: each run over files writes nothing and shows what it would change (--dry-run,
  /// --diff); with standardStreamRuns, what it would change of standard input.
  std::optional<TPreviewMode> preview;
  /// Non-empty: each file replaced in place keeps its original under its name + this (--backup).
  std::string backupSuffix;
  /// Runs that replace files in place record them for undo (off with --no-undo).
  bool keepUndo = true;
  TUndoLimits undoLimits;
  /// A "--" option met among the arguments; returns false for one it does not know.
  std::function<bool(const std::string&)> onLongOption;
  /// Answers "Filter list has changed. Save it first?" for /F= over unsaved entries (kAnswerYes,
  /// kAnswerNo or kAnswerCancel); without it the answer is No.
  std::function<std::int16_t(const std::string&)> onSaveQuestion;
  /// The window's filter list commands: /F= then asks and saves as the window's Open does and
  /// names the window's history. Without them the command line's own are used.
  TFilterListCommands* listCommands = nullptr;

  // What the command line came to.
  int runSwitches = 0; ///< /G switches met
  int runsRefused = 0; ///< /G switches that found no chain
  /// A --stdio run's standard output was closed by its reader (as behind `head`).
  std::atomic<bool> outputReaderGone{false};

private:
  void setUpStartState();
  void handleSwitch(const std::string& argument, const std::string& u);
  /// The options that hold for one run (--in-place, --follow-links, --exclude=); false for
  /// any other.
  bool runOption(const std::string& argument);
  void givenTestModeIs(bool testMode, std::string_view option);
  void addEntry(std::unique_ptr<TListObject> entry);
  void endOfLineSwitch(const std::string& argument, const std::string& u);
  void searchSwitch(const std::string& argument);
  void numberSwitch(const std::string& argument, std::int32_t id);
  void lineNumberSwitch(const std::string& argument);
  void runSwitch();
  /// The list writes its results over the files it reads.
  bool replacesInPlace() const;
  void skipSwitch(const std::string& argument, std::string_view text);
  TInputObject* inputEntry() const;
  TOutputObject* outputEntry() const;
  void applyGivenOptions();

  TFilterListDocument& list;
  TRunController& controller;
  TFilterListCommands ownCommands;
  std::string pendingSearch;
  std::string pendingSearchSwitch; // the /S switch that gave it
  bool pendingCaseMatch = false;
  bool pendingWholeWord = false;
  // What /B, /I, /N and /T gave since the start state: a filter list loaded later brings its own
  // input and output entries, and must not undo what the user asked for this run.
  std::optional<std::int32_t> givenSkipBinary;
  bool givenNoRecursion = false;
  bool givenRetainDate = false;
  std::optional<bool> givenTestMode; // /T or --in-place
  std::string testModeOption;        // which of them
  bool givenFollowLinks = false;
  std::vector<std::string> givenExcludes;

  std::vector<std::unique_ptr<TFilter>> runs_;
  std::vector<std::string> usageProblems_;
  // File arguments since the last /G, and whether --print or --save used the list after them.
  std::vector<std::string> filesSinceRun_;
  bool listUsedSinceFiles_ = false;
};

/// Reads a whole decimal number (an optional sign and digits) that fits 32 bits.
std::optional<std::int32_t> readInteger(std::string_view text);

/// The plain-text summary of the list: its file name, the entries' titles, the file list and the
/// main file-processing options, one line each, ended by '\n'.
std::string filterListSummary(const TFilterListDocument& list);

} // namespace tessik
