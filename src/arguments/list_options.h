#pragma once

#include "arguments/pattern_options.h"

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessik {

class TCharsetObject;
class TCommandLine;
class TFilterListDocument;
class TSettingsStore;

/// The long options that build or use the list being built, the same in both programs:
/// --print, --print=recipe, --save=FILE (a recipe for a name ending in .tessik), --text=MODE,
/// --charset=FROM:TO[:WHAT], --add=NAME[,FIELD=VALUE]... (or --add=ID), --comment=TEXT and the
/// pattern options (--regex=, --regex-i=, --with=, --keep-lines=, --drop-lines=).
class TListOptions {
public:
  TListOptions(TFilterListDocument& list, TCommandLine& commandLine, TSettingsStore& settings,
               std::ostream& printed)
      : list(list), commandLine(commandLine), settings(settings), printed(printed) {}

  /// For TCommandLine::onLongOption: true when `option` is one of these (a bad value is a usage
  /// problem of the command line).
  bool take(const std::string& option);
  /// Prints and writes the lists --print and --save= asked for, in their order; call only when
  /// the command line had no problem, so a command line that cannot be carried out prints and
  /// saves nothing. Failures to save are reported as errors of the command line's host.
  void saveLists() const;
  /// --print or --save= used the list.
  bool listUsed() const { return !uses.empty(); }

private:
  /// --add=: the entry its generic form names, when it can be used as it stands.
  void addEntry(const std::string& option);

  TFilterListDocument& list;
  TCommandLine& commandLine;
  TSettingsStore& settings;
  std::ostream& printed;
  enum class Use { Print, Save };
  struct ListUse {
    Use kind;
    std::string path;  // to save to
    std::string bytes; // the summary printed, or the file saved
  };
  std::vector<ListUse> uses;
  TPatternOptionEntries patterns;
};

/// True for the long options that build, print or save the list or shape its run, which both
/// programs hand to the command line as they stand: those of a recipe's lines (recipeOptionNames:
/// --add=, --input=, --output=, --text=, --test-mode=, --keep-date=, --file=, --comment=),
/// --print, --print=, --save=, --charset=, --in-place, --follow-links, --exclude= and
/// --editorconfig.
bool isListOption(std::string_view option);

/// "FROM:TO" or "FROM:TO:WHAT" (WHAT: "?", "fffd" or "report") as an entry; null with the
/// problem otherwise.
std::unique_ptr<TCharsetObject> charsetEntry(const std::string& value, std::string& problem,
                                             TSettingsStore& settings);

} // namespace tessik
