#include "model/recipe_file.h"

#include "engine/leading_mark.h"
#include "engine/text_lines.h"
#include "model/component_stream.h"
#include "model/entry_options.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/name_suggestions.h"

#include <algorithm>
#include <array>

namespace tessik {

namespace {

constexpr std::string_view kHeader =
    "# Tessik recipe: each line is an option of tessik (tessik --help tells them all)";
// Longer lines go on after a ',' on lines of their own, indented.
constexpr std::size_t kLineWidth = 100;
constexpr std::string_view kIndent = "    ";

// The options a recipe holds, as the command line names them (--add=...), in the order of
// RecipeOption.
enum class RecipeOption { Add, Input, Output, Text, TestMode, KeepDate, File, Comment };
constexpr std::string_view kOptions[] = {"add",       "input",     "output", "text",
                                         "test-mode", "keep-date", "file",   "comment"};

// The list options that stand on lines of their own, and the fields of the input or output entry
// that hold them.
constexpr std::string_view kTextField = "text";
constexpr std::string_view kTestModeField = "test-mode";
constexpr std::string_view kKeepDateField = "keep-date";
constexpr std::array<std::string_view, 1> kInputLines = {kTextField};
constexpr std::array<std::string_view, 2> kOutputLines = {kTestModeField, kKeepDateField};

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// "--option=" and the parts joined by ','; past the width, the line goes on after a ','.
void appendOption(std::string& text, std::string_view option,
                  const std::vector<std::string>& parts) {
  std::string line = "--" + std::string(option) + "=";
  const std::size_t prefix = line.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && line.size() > prefix && line.size() + 1 + parts[i].size() > kLineWidth) {
      text += line + ",\n";
      line = std::string(kIndent);
    } else if (i > 0) {
      line += ',';
    }
    line += parts[i];
  }
  text += line + "\n";
}

// One option of the recipe with the lines it came from: `lines[i]` is the line number of the
// text from `starts[i]` on.
struct LogicalLine {
  std::string text;
  std::vector<std::size_t> starts;
  std::vector<int> lines;

  int lineAt(std::size_t at) const {
    const auto after = std::upper_bound(starts.begin(), starts.end(), at);
    return lines[after == starts.begin() ? 0 : (after - starts.begin()) - 1];
  }
};

std::vector<LogicalLine> logicalLines(std::string_view text) {
  if (text.starts_with(kUtf8Mark))
    text.remove_prefix(kUtf8Mark.size());
  std::vector<LogicalLine> options;
  bool goesOn = false;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty() || line.front() == '#')
      continue;
    // A line that begins with "--" is a new option even after a ','.
    if (!goesOn || line.starts_with("--"))
      options.emplace_back();
    LogicalLine& option = options.back();
    option.starts.push_back(option.text.size());
    option.lines.push_back(number);
    option.text += line;
    goesOn = line.back() == ',';
  }
  return options;
}

class RecipeReader {
public:
  RecipeReader(const std::string& fileName) : fileName(fileName) {}

  void read(std::string_view text, TFilterListContents& contents);

private:
  [[noreturn]] void fail(const LogicalLine& line, std::size_t at, const std::string& what) const;
  void readOption(const LogicalLine& line);
  void setFields(std::unique_ptr<TListObject>& entry, const TEntryKind& kind,
                 const LogicalLine& line, std::size_t valueAt, std::string_view fieldName);

  const std::string& fileName;
  std::unique_ptr<TListObject> input;
  std::unique_ptr<TListObject> output;
  std::vector<std::unique_ptr<TListObject>> entries;
  TVersion version;
};

void RecipeReader::fail(const LogicalLine& line, std::size_t at, const std::string& what) const {
  const std::string place = std::to_string(line.lineAt(at)) + ": ";
  throw TStreamError((fileName.empty() ? "line " : fileName + ":") + place + what);
}

void RecipeReader::read(std::string_view text, TFilterListContents& contents) {
  for (const LogicalLine& line : logicalLines(text))
    readOption(line);

  TFilterListContents read;
  if (input)
    read.entries.push_back(std::move(input));
  for (std::unique_ptr<TListObject>& entry : entries)
    read.entries.push_back(std::move(entry));
  if (output)
    read.entries.push_back(std::move(output));
  version.version = kFilterListVersion;
  for (const std::unique_ptr<TListObject>& entry : read.entries)
    version.version = std::max(version.version, entry->fileVersionNeeded());
  read.fileVersion = version.version;
  read.version = std::move(version);
  contents = std::move(read);
}

// `fieldName` empty: the value is a field list; otherwise the value of that one field.
void RecipeReader::setFields(std::unique_ptr<TListObject>& entry, const TEntryKind& kind,
                             const LogicalLine& line, std::size_t valueAt,
                             std::string_view fieldName) {
  if (!entry)
    entry = freshEntry(kind);
  const std::string_view value = std::string_view(line.text).substr(valueAt);
  const std::string fields =
      fieldName.empty() ? std::string(value) : std::string(fieldName) + "=" + std::string(value);
  const std::size_t shift = fieldName.empty() ? 0 : fieldName.size() + 1;
  TOptionProblem problem;
  if (!setEntryFields(*entry, fields, problem))
    fail(line, valueAt + (problem.at > shift ? problem.at - shift : 0), problem.text);
}

void RecipeReader::readOption(const LogicalLine& line) {
  const std::string_view text = line.text;
  const std::size_t nameAt = text.starts_with("--") ? 2 : 0;
  const std::size_t equals = text.find('=', nameAt);
  const std::string_view name = text.substr(
      nameAt, equals == std::string_view::npos ? std::string_view::npos : equals - nameAt);
  const std::string_view* option = nullptr;
  for (const std::string_view& known : kOptions)
    if (sameName(known, name))
      option = &known;
  if (!option || equals == std::string_view::npos) {
    std::vector<std::string> options;
    for (std::string_view known : kOptions)
      options.push_back("--" + std::string(known));
    const std::vector<std::string_view> names(options.begin(), options.end());
    std::string suggestion = didYouMean("--" + std::string(name), names);
    if (option)
      suggestion = " (it takes a value: --" + std::string(*option) + "=...)";
    fail(line, 0,
         "expected --add=, --input=, --output=, --text=, --test-mode=, --keep-date=, --file= "
         "or --comment=, not \"" +
             std::string(text.substr(0, std::min<std::size_t>(text.size(), 40))) + "\"" +
             suggestion);
  }
  const std::size_t valueAt = equals + 1;
  const std::string_view value = text.substr(valueAt);
  const auto which = static_cast<RecipeOption>(option - kOptions);
  switch (which) {
  case RecipeOption::Add: {
    TOptionProblem problem;
    std::unique_ptr<TListObject> entry = entryFromOptions(value, problem);
    if (!entry)
      fail(line, valueAt + problem.at, problem.text);
    entries.push_back(std::move(entry));
    break;
  }
  case RecipeOption::Input:
    setFields(input, TInputObject::entryKind, line, valueAt, {});
    break;
  case RecipeOption::Text:
    setFields(input, TInputObject::entryKind, line, valueAt, kTextField);
    break;
  case RecipeOption::Output:
    setFields(output, TOutputObject::entryKind, line, valueAt, {});
    break;
  case RecipeOption::TestMode:
    setFields(output, TOutputObject::entryKind, line, valueAt, kTestModeField);
    break;
  case RecipeOption::KeepDate:
    setFields(output, TOutputObject::entryKind, line, valueAt, kKeepDateField);
    break;
  case RecipeOption::File:
  case RecipeOption::Comment: {
    std::string read;
    TOptionProblem problem;
    if (!readOptionValue(value, read, problem))
      fail(line, valueAt + problem.at, problem.text);
    if (which == RecipeOption::File)
      version.fileList.push_back(std::move(read));
    else
      version.comments += read + "\r\n";
    break;
  }
  }
}

} // namespace

std::span<const std::string_view> recipeOptionNames() {
  return kOptions;
}

bool isRecipeFileName(std::string_view fileName) {
  return fileName.size() >= kRecipeExtension.size() &&
         sameName(fileName.substr(fileName.size() - kRecipeExtension.size()), kRecipeExtension);
}

bool holdsRecipe(std::string_view bytes) {
  return !bytes.empty() && !bytes.starts_with("TPF0") && bytes.find('\0') == std::string_view::npos;
}

std::string recipeText(const TFilterListDocument& list) {
  std::string text(kHeader);
  text += '\n';
  forEachLine(list.comments, [&](std::string_view line) {
    appendOption(text, "comment", {singleOptionValue(line)});
  });
  for (const std::string& file : list.fileList)
    appendOption(text, "file", {singleOptionValue(file)});

  int first = 0;
  int last = list.count() - 1;
  if (list.count() > 0 && dynamic_cast<const TInputObject*>(&list.entry(0))) {
    const TListObject& input = list.entry(0);
    appendOption(text, kTextField, {fieldOption(input, kTextField)});
    appendOption(text, "input", entryFieldParts(input, kInputLines));
    first = 1;
  }
  const TListObject* output = nullptr;
  if (last >= first && dynamic_cast<const TOutputObject*>(&list.entry(last))) {
    output = &list.entry(last);
    --last;
  }
  for (int i = first; i <= last; ++i)
    appendOption(text, "add", entryOptionParts(list.entry(i)));
  if (output) {
    for (std::string_view field : kOutputLines)
      appendOption(text, field, {fieldOption(*output, field)});
    appendOption(text, "output", entryFieldParts(*output, kOutputLines));
  }
  return text;
}

void readRecipe(std::string_view text, const std::string& fileName, TFilterListContents& contents) {
  RecipeReader(fileName).read(text, contents);
}

} // namespace tessik
