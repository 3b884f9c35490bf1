#pragma once

#include "io/file_input.h"
#include "model/filter_list_commands.h"
#include "model/option_values.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessik {

class TFilterListDocument;
class TInputObject;
class TListObject;
class TOutputObject;

/// What the options that hold for one run (--follow-links, --exclude=, --editorconfig) give it
/// besides its list.
struct TGivenRun {
  TCollectOptions collect;
  /// Each file is also converted by the properties its .editorconfig files give it.
  bool followEditorConfig = false;
};

/// What the command line needs of the program that reads it: where its reports go, and what
/// becomes of each /G.
class TCommandLineHost {
public:
  virtual ~TCommandLineHost() = default;

  /// Shows and logs an error.
  virtual void reportError(std::string_view text) = 0;
  /// Shows how reading the command line goes ("Processing files.txt").
  virtual void showStatus(std::string_view text) = 0;
  /// Shows the standard status text again.
  virtual void showStandardStatus() = 0;
  /// /Q: the program ends once its runs are over.
  virtual void quitWhenRunsEnd() = 0;
  /// /G: makes a run of `list` as it stands ready, with what `given` adds; the run waits until
  /// the program starts it. Returns what refuses the run, in the command line's words (empty
  /// when it is ready).
  virtual std::vector<std::string> planRun(const TFilterListDocument& list,
                                           const TGivenRun& given) = 0;
};

/// The command line of the program: the arguments build a filter list and a file list, set input
/// and output options, and make a run of each /G. Switches begin with '/' or '-' and are matched
/// without regard to case; an argument is taken for a switch only when the part before its first
/// '=' holds no further '/' (so /home/ann/report.txt and /data/x are files). A well-formed switch
/// that also names an existing file (the shell's `*` gives "-cu" for a file of that name) is an
/// error naming both readings; anything else that looks like a switch is a file when it names
/// one (/etc) and otherwise an error. "--" ends the switches: every argument
/// after it is a file. Other arguments beginning with "--" are the program's own options, given to
/// `onLongOption`.
///
/// Nothing runs while the command line is read: each /G hands the list to the host, whose runs
/// wait until the program starts them, which it does only when the command line had no problem
/// (a bad switch, a filter list, map or list file that cannot be read, files after the last /G,
/// ...), so a command line that cannot be carried out as written touches no file.
class TCommandLine {
public:
  TCommandLine(TFilterListDocument& list, TCommandLineHost& host);

  /// Works through `arguments` (without the program's name) from the first to the last.
  void processCommandLine(const std::vector<std::string>& arguments);
  /// Shows and logs an error that is not the command line's own (a list that cannot be saved).
  void reportError(std::string_view text) { host.reportError(text); }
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

  /// A "--" option met among the arguments; returns false for one it does not know.
  std::function<bool(const std::string&)> onLongOption;
  /// Answers "Filter list has changed. Save it first?" for /F= over unsaved entries (kAnswerYes,
  /// kAnswerNo or kAnswerCancel); without it the answer is No.
  std::function<std::int16_t(const std::string&)> onSaveQuestion;
  /// The window's filter list commands: /F= then asks and saves as the window's Open does and
  /// names the window's history. Without them the command line's own are used.
  TFilterListCommands* listCommands = nullptr;

  /// /G switches met.
  int runSwitches = 0;

private:
  void setUpStartState();
  void handleSwitch(const std::string& argument, const std::string& u);
  /// The options that hold for one run (--in-place, --test-mode=, --keep-date=, --input=,
  /// --output=, --follow-links, --exclude=, --editorconfig) and --file=; false for any other.
  bool runOption(const std::string& argument);
  /// --input=FIELDS or --output=FIELDS: sets those fields of the list's input or output entry.
  void givenEntryFields(bool ofOutput, const std::string& argument, const std::string& fields);
  void givenTestModeIs(bool testMode, std::string_view option);
  void addEntry(std::unique_ptr<TListObject> entry);
  void endOfLineSwitch(const std::string& argument, const std::string& u);
  void searchSwitch(const std::string& argument);
  void numberSwitch(const std::string& argument, std::int32_t id);
  void lineNumberSwitch(const std::string& argument);
  void runSwitch();
  void skipSwitch(const std::string& argument, std::string_view text);
  TInputObject* inputEntry() const;
  TOutputObject* outputEntry() const;
  void applyGivenOptions();

  TFilterListDocument& list;
  TCommandLineHost& host;
  TFilterListCommands ownCommands;
  std::string pendingSearch;
  std::string pendingSearchSwitch; // the /S switch that gave it
  bool pendingCaseMatch = false;
  bool pendingWholeWord = false;
  // What /B, /I, /N, /T and the options of the input and output entries gave since the start
  // state: a filter list loaded later brings its own input and output entries, and must not undo
  // what the user asked for this run.
  std::optional<std::int32_t> givenSkipBinary;
  bool givenNoRecursion = false;
  std::optional<bool> givenRetainDate;                   // /N or --keep-date=
  std::vector<std::pair<bool, std::string>> givenFields; // output or input entry, the fields
  std::optional<bool> givenTestMode;                     // /T or --in-place
  std::string testModeOption;                            // which of them
  TGivenRun given_;

  std::vector<std::string> usageProblems_;
  // File arguments since the last /G, and whether --print or --save used the list after them.
  std::vector<std::string> filesSinceRun_;
  bool listUsedSinceFiles_ = false;
};

/// Why `suffix` (of --backup=SUFFIX) cannot be added to a file's name to name its backup: it is
/// empty or holds a '/'; empty when it can.
std::string backupSuffixProblem(std::string_view suffix);

/// The plain-text summary of the list: its file name, the entries' titles, the file list and the
/// main file-processing options, one line each, ended by '\n'.
std::string filterListSummary(const TFilterListDocument& list);

} // namespace tessik
