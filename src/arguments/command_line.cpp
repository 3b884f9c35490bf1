#include "arguments/command_line.h"

#include "arguments/switch_syntax.h"
#include "engine/progress_sink.h"
#include "engine/text_lines.h"
#include "model/component_stream.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/entry_options.h"
#include "model/file_list.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/map_entry.h"
#include "model/parameter_entries.h"
#include "platform/list_file.h"
#include "platform/path.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ios>
#include <limits>
#include <sys/stat.h>
#include <utility>

namespace tessik {

namespace {

// Texts taken from an argument are at most this long.
constexpr std::size_t kArgumentTextLength = 255;

std::string textFrom(const std::string& argument, std::size_t position) {
  if (position >= argument.size())
    return {};
  return argument.substr(position, kArgumentTextLength);
}

// Paths are taken whole: a longer path would name another file.
std::string pathFrom(const std::string& argument, std::size_t position) {
  return position >= argument.size() ? std::string() : argument.substr(position);
}

// The letter's position in `letters`, or -1.
int letterIndex(char letter, std::string_view letters) {
  const std::size_t at = letters.find(letter);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// "Cannot open file x.fll" or "Couldn't open x.map" alone says what failed but not why.
std::string withOpenReason(std::string text, const std::string& path) {
  if (text.ends_with(path) && text.find("open") != std::string::npos) {
    const std::string reason = openReason(path);
    if (!reason.empty())
      text += ": " + reason;
  }
  return text;
}

} // namespace

std::string backupSuffixProblem(std::string_view suffix) {
  if (suffix.empty() || suffix.find('/') != std::string_view::npos)
    return "--backup takes a suffix to add to each file's name, such as .bak";
  return {};
}

TCommandLine::TCommandLine(TFilterListDocument& list, TCommandLineHost& host)
    : list(list), host(host), ownCommands(list) {
  ownCommands.ask = [this](const std::string& question) {
    return onSaveQuestion ? onSaveQuestion(question) : std::int16_t{kAnswerNo};
  };
}

bool TCommandLine::isSwitch(std::string_view argument) {
  return argumentKind(argument) != TArgumentKind::Path;
}

void TCommandLine::usageProblem(std::string_view text) {
  usageProblems_.emplace_back(text);
  host.reportError(text);
}

void TCommandLine::setUpStartState() {
  pendingSearch.clear();
  pendingSearchSwitch.clear();
  pendingCaseMatch = false;
  pendingWholeWord = false;
  givenSkipBinary.reset();
  givenNoRecursion = false;
  givenRetainDate.reset();
  givenFields.clear();
  givenTestMode.reset();
  testModeOption.clear();
  given_ = {};
  list.resetFilterList();
  list.fileList.clear();
}

void TCommandLine::processCommandLine(const std::vector<std::string>& arguments) {
  setUpStartState();

  bool switchesEnded = false;
  int filesAfterSwitches = 0;
  for (const std::string& argument : arguments) {
    if (!switchesEnded && argument == "--") {
      switchesEnded = true;
      continue;
    }
    if (switchesEnded)
      ++filesAfterSwitches;
    if (!switchesEnded && argument.starts_with("--")) {
      if (runOption(argument))
        continue;
      if (argument == "--print" || argument.starts_with("--print=") ||
          argument.starts_with("--save="))
        listUsedSinceFiles_ = true;
      if (!onLongOption || !onLongOption(argument))
        usageProblem("Unknown option " + argument + " (see tessik --help)");
      continue;
    }
    const TArgumentKind kind = switchesEnded ? TArgumentKind::Path : argumentKind(argument);
    if (kind == TArgumentKind::Path) {
      testThenAdd(argument);
      filesSinceRun_.push_back(argument);
      listUsedSinceFiles_ = false;
      continue;
    }
    const std::string u = switchForm(argument);
    if (kind == TArgumentKind::BadSwitch)
      usageProblem(switchProblem(argument, u));
    else if (kind == TArgumentKind::SwitchAndFile)
      usageProblem(switchAndFileProblem(argument, u));
    else
      handleSwitch(argument, u);
  }
  // No /G can follow "--": the files after it are run with their list as if one did.
  if (filesAfterSwitches > 0)
    runSwitch();
  if (!pendingSearch.empty())
    usageProblem(pendingSearchSwitch + " has no /R= after it to give the replacement");
  if (runSwitches > 0 && !filesSinceRun_.empty() && !listUsedSinceFiles_) {
    std::string files;
    for (const std::string& file : filesSinceRun_)
      files += " " + file;
    usageProblem("Files after the last /G would not be converted:" + files +
                 " (put them before a /G)");
  }
}

void TCommandLine::addEntry(std::unique_ptr<TListObject> entry) {
  list.addFilter(std::move(entry));
}

TInputObject* TCommandLine::inputEntry() const {
  return list.count() > 0 ? dynamic_cast<TInputObject*>(&list.entry(0)) : nullptr;
}

TOutputObject* TCommandLine::outputEntry() const {
  return list.count() > 0 ? dynamic_cast<TOutputObject*>(&list.entry(list.count() - 1)) : nullptr;
}

void TCommandLine::applyGivenOptions() {
  if (TInputObject* input = inputEntry()) {
    if (givenSkipBinary)
      input->skipBinary = *givenSkipBinary;
    if (givenNoRecursion)
      input->recursion = false;
  }
  if (TOutputObject* output = outputEntry()) {
    if (givenRetainDate)
      output->retainDate = *givenRetainDate;
    if (givenTestMode)
      output->testMode = *givenTestMode;
  }
  for (const auto& [ofOutput, fields] : givenFields) {
    TListObject* entry = ofOutput ? static_cast<TListObject*>(outputEntry()) : inputEntry();
    TOptionProblem problem;
    if (entry)
      setEntryFields(*entry, fields, problem);
  }
}

bool TCommandLine::runOption(const std::string& argument) {
  const auto valueOf = [&](std::string_view option) -> std::optional<std::string> {
    if (!argument.starts_with(option))
      return std::nullopt;
    return argument.substr(option.size());
  };
  if (argument == "--in-place") {
    givenTestModeIs(false, argument);
  } else if (const auto testMode = valueOf("--test-mode=")) {
    if (const std::optional<bool> yes = readYesOrNo(*testMode))
      givenTestModeIs(*yes, argument);
    else
      usageProblem("--test-mode takes yes or no, not \"" + *testMode + "\"");
  } else if (const auto keepDate = valueOf("--keep-date=")) {
    if (const std::optional<bool> yes = readYesOrNo(*keepDate)) {
      givenRetainDate = *yes;
      applyGivenOptions();
    } else {
      usageProblem("--keep-date takes yes or no, not \"" + *keepDate + "\"");
    }
  } else if (const auto input = valueOf("--input=")) {
    givenEntryFields(false, argument, *input);
  } else if (const auto output = valueOf("--output=")) {
    givenEntryFields(true, argument, *output);
  } else if (const auto file = valueOf("--file=")) {
    std::string path;
    TOptionProblem problem;
    if (!readOptionValue(*file, path, problem)) {
      usageProblem(argument + ": " + problem.text);
    } else if (path.empty()) {
      usageProblem("--file needs a file, folder or wildcard, for example --file=*.txt");
    } else {
      testThenAdd(path);
      filesSinceRun_.push_back(path);
      listUsedSinceFiles_ = false;
    }
  } else if (argument == "--follow-links") {
    given_.collect.followLinks = true;
  } else if (argument == "--editorconfig") {
    given_.followEditorConfig = true;
  } else if (argument.starts_with("--exclude=")) {
    const std::string pattern = argument.substr(10);
    if (pattern.empty()) {
      usageProblem("--exclude needs a name or pattern, for example --exclude=build");
    } else {
      given_.collect.excludePatterns.push_back(pattern);
    }
  } else {
    return false;
  }
  return true;
}

void TCommandLine::givenEntryFields(bool ofOutput, const std::string& argument,
                                    const std::string& fields) {
  TListObject* entry = ofOutput ? static_cast<TListObject*>(outputEntry()) : inputEntry();
  TOptionProblem problem;
  if (!entry) {
    usageProblem(argument + ": the list has no " + (ofOutput ? "output" : "input") + " entry");
  } else if (!setEntryFields(*entry, fields, problem)) {
    usageProblem(argument + ": " + problem.text);
  } else {
    // A filter list loaded later brings its own entry: these fields then hold for it too.
    givenFields.emplace_back(ofOutput, fields);
    list.setFilterListChanged(true);
  }
}

void TCommandLine::givenTestModeIs(bool testMode, std::string_view option) {
  if (givenTestMode && *givenTestMode != testMode) {
    usageProblem(testModeOption + " and " + std::string(option) +
                 " contradict each other in one run");
    return;
  }
  givenTestMode = testMode;
  testModeOption = option;
  applyGivenOptions();
}

void TCommandLine::skipSwitch(const std::string& argument, std::string_view text) {
  usageProblem("Bad switch " + argument + ": \"" + std::string(text) + "\" is not a whole number");
}

// `u` is a well-formed switch (switchProblem): each row takes what it is given.
void TCommandLine::handleSwitch(const std::string& argument, const std::string& u) {
  const std::size_t length = u.size();
  const auto is = [&](std::string_view text) { return u == text; };
  const auto begins = [&](std::string_view text) { return u.starts_with(text); };

  if (begins("/AL") && length >= 4) {
    lineNumberSwitch(argument);
  } else if (begins("/A")) {
    if (length >= 4 && u[3] == '=') {
      const int kind = letterIndex(u[2], "STE");
      if (kind >= 0) {
        auto entry = std::make_unique<TStringObject>(kind, list.settings());
        entry->text = textFrom(argument, 4);
        addEntry(std::move(entry));
      }
    }
  } else if (begins("/B")) {
    if (length == 3 && letterIndex(u[2], "PS") >= 0) {
      givenSkipBinary = letterIndex(u[2], "PS");
      applyGivenOptions();
    }
  } else if (const TConversion* conversion = findConversionBySwitch(u)) {
    addEntry(std::make_unique<TDescriptionObject>(conversion->id));
  } else if (begins("/E") && length >= 4) {
    endOfLineSwitch(argument, u);
  } else if (begins("/F=")) {
    loadFilterList(pathFrom(argument, 3), !list.filterListFileName.empty(), true);
    applyGivenOptions();
  } else if (is("/G")) {
    runSwitch();
  } else if (is("/I")) {
    givenNoRecursion = true;
    applyGivenOptions();
  } else if (is("/K")) {
    pendingCaseMatch = true;
  } else if (begins("/L=")) {
    processFile(pathFrom(argument, 3));
    filesSinceRun_.push_back(argument);
    listUsedSinceFiles_ = false;
  } else if (begins("/M=")) {
    auto entry = std::make_unique<TUserObject>(pathFrom(argument, 3));
    // A map that could not be read would turn every character into nothing.
    if (!entry->loadError().empty())
      usageProblem(withOpenReason(entry->loadError(), pathFrom(argument, 3)));
    else
      addEntry(std::move(entry));
  } else if (is("/N")) {
    givenRetainDate = true;
    applyGivenOptions();
  } else if (is("/Q")) {
    host.quitWhenRunsEnd();
  } else if (begins("/R=") && !pendingSearch.empty()) {
    auto entry = std::make_unique<TSearchObject>(fromFile);
    entry->searchString = pendingSearch;
    entry->replaceString = textFrom(argument, 3);
    entry->caseMatch = pendingCaseMatch;
    entry->wholeWord = pendingWholeWord;
    addEntry(std::move(entry));
    pendingSearch.clear();
    pendingSearchSwitch.clear();
    pendingCaseMatch = false;
    pendingWholeWord = false;
  } else if (begins("/R=")) {
    usageProblem(argument + " has no search text: give it with /S=TEXT just before");
  } else if (begins("/S") && u.find('=') >= 2 && u.find('=') <= 4) {
    searchSwitch(argument);
  } else if (begins("/ST")) {
    numberSwitch(argument, 1);
  } else if (is("/T")) {
    givenTestModeIs(true, argument);
  } else if (begins("/TS")) {
    numberSwitch(argument, 0);
  } else if (begins("/WW")) {
    numberSwitch(argument, 2);
  }
}

void TCommandLine::lineNumberSwitch(const std::string& argument) {
  const std::string numbers = argument.substr(3);
  const std::size_t comma = numbers.find(',');
  if (comma == std::string::npos) {
    skipSwitch(argument, numbers);
    return;
  }
  const std::optional<std::int32_t> start = readInteger(std::string_view(numbers).substr(0, comma));
  const std::optional<std::int32_t> increment =
      readInteger(std::string_view(numbers).substr(comma + 1));
  if (!start || !increment) {
    skipSwitch(argument, numbers);
    return;
  }
  addEntry(std::make_unique<TLineNumberObject>(*start, *increment));
}

void TCommandLine::endOfLineSwitch(const std::string& argument, const std::string& u) {
  std::string_view rest = std::string_view(u).substr(2);
  auto entry = std::make_unique<TEOLObject>(fromFile);
  entry->removeBad = true;
  if (!rest.empty() && rest.front() == 'R') {
    entry->removeBad = false;
    rest.remove_prefix(1);
  }
  if (!rest.empty()) {
    entry->convertFrom = letterIndex(rest.front(), "UMDAF");
    rest.remove_prefix(1);
  }
  if (entry->convertFrom == 4 && !rest.empty()) {
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
      ++digits;
    // A length asked for (something follows the F) but not given, as in /EFD, is no number.
    const std::string_view number = rest.substr(0, std::min<std::size_t>(digits, 10));
    const std::optional<std::int32_t> length = readInteger(number);
    if (!length) {
      skipSwitch(argument, number);
      return;
    }
    entry->fixedLength = *length;
    rest.remove_prefix(digits);
  }
  if (!rest.empty())
    entry->convertTo = letterIndex(rest.front(), "UMDN");
  addEntry(std::move(entry));
}

void TCommandLine::searchSwitch(const std::string& argument) {
  std::size_t at = 2;
  for (; at < argument.size() && argument[at] != '='; ++at) {
    if (argument[at] == 'C' || argument[at] == 'c')
      pendingCaseMatch = true;
    else if (argument[at] == 'W' || argument[at] == 'w')
      pendingWholeWord = true;
  }
  pendingSearch = textFrom(argument, at + 1);
  pendingSearchSwitch = argument;
}

void TCommandLine::numberSwitch(const std::string& argument, std::int32_t id) {
  const std::string digits = argument.substr(3, 3);
  const std::optional<std::int32_t> value = readInteger(digits);
  if (!value) {
    skipSwitch(argument, digits);
    return;
  }
  addEntry(std::make_unique<TNumberObject>(id, *value));
}

void TCommandLine::runSwitch() {
  ++runSwitches;
  if (!pendingSearch.empty())
    usageProblem(pendingSearchSwitch + " has no /R= after it to give the replacement");
  filesSinceRun_.clear();
  for (const std::string& problem : host.planRun(list, given_))
    usageProblem(problem);
  setUpStartState();
}

void TCommandLine::testThenAdd(const std::string& fileEntry) {
  list.fileList.push_back(fileListEntry(fileEntry));
  host.showStandardStatus();
}

void TCommandLine::processFile(const std::string& path) {
  host.showStatus("Processing " + path);
  std::string text;
  int cause = 0;
  const std::string reason = readListFile(path, text, &cause);
  if (!reason.empty()) {
    usageProblem((cause == EISDIR ? "Cannot read file " : "Cannot open file ") + path + ": " +
                 reason);
    return;
  }
  forEachLine(text, [this](std::string_view line) { testThenAdd(std::string(line)); });
}

void TCommandLine::loadFilterList(const std::string& path, bool insertMode,
                                  bool applyListSettings) {
  TFilterListCommands& commands = listCommands ? *listCommands : ownCommands;
  // A list that cannot be read keeps the command line from being carried out.
  auto reported =
      std::exchange(commands.logError, [this](const std::string& text) { usageProblem(text); });
  commands.loadFilterList(path, insertMode, applyListSettings);
  commands.logError = std::move(reported);
}

std::string filterListSummary(const TFilterListDocument& list) {
  const auto flag = [](bool value) { return value ? std::string("TRUE") : std::string("FALSE"); };
  std::string text =
      "Tessik\n\nFilter Title: " + list.filterListFileName + "\n\nFilter List\n-----------\n";
  for (int i = 0; i < list.count(); ++i)
    text += list.entry(i).title() + "\n";
  text += "\nFiles List\n----------\n";
  for (const std::string& file : list.fileList)
    text += file + "\n";
  text += "\nFile Processing Options\n-----------------------\n";
  const auto* input =
      list.count() > 0 ? dynamic_cast<const TInputObject*>(&list.entry(0)) : nullptr;
  const auto* output = list.count() > 0
                           ? dynamic_cast<const TOutputObject*>(&list.entry(list.count() - 1))
                           : nullptr;
  text += "Test mode: " + flag(output && output->testMode) + "\n";
  text += "Prompt each file: " + flag(input && input->promptEachFile) + "\n";
  text += "Retain date/time: " + flag(output && output->retainDate) + "\n";
  text += "Include subfolders: " + flag(input && input->recursion) + "\n";
  text += "Binary files: " + std::to_string(input ? input->skipBinary : 0) + "\n";
  text += "Text mode: " + std::string(textModeCaption(list.textMode())) + "\n";
  text += "Splits large files at line ends: " + flag(splitsAtLineEnds(list)) + "\n";
  return text;
}

} // namespace tessik
