#include "arguments/shell_completion.h"

#include "model/conversion_catalogue.h"

#include <algorithm>

namespace tessik {

namespace {

// The letters /E takes: where the line ends come from, then what they become.
constexpr std::string_view kLineEndsFrom = "UMDAF";
constexpr std::string_view kLineEndsTo = "UMDN";

void addWords(std::vector<TCompletionWord>& words, const THelpBlock& block) {
  std::string_view rest = block.words;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string word(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (word.empty())
      continue;
    if (block.value == TOptionValue::LineEnds) {
      for (const char* keep : {"", "R"})
        for (const char from : kLineEndsFrom)
          for (const char to : kLineEndsTo)
            words.push_back({word + keep + from + to, TOptionValue::None});
      continue;
    }
    words.push_back({word, block.value});
  }
}

std::string kindName(TOptionValue value) {
  switch (value) {
  case TOptionValue::FilterList:
    return "list";
  case TOptionValue::MapFile:
    return "map";
  case TOptionValue::AnyFile:
    return "file";
  case TOptionValue::Conversion:
    return "conversion";
  case TOptionValue::Charset:
    return "charset";
  case TOptionValue::TextMode:
    return "text";
  case TOptionValue::Setting:
    return "setting";
  case TOptionValue::Number:
    return "number";
  case TOptionValue::LineEnds:
  case TOptionValue::Text:
  case TOptionValue::None:
    break;
  }
  return "none";
}

// A bash word in single quotes.
std::string quoted(std::string_view word) {
  std::string out = "'";
  for (const char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// The items after `out`, a blank before each, in lines of at most 100 columns (a line broken
// goes on after one blank), then the closing ")"; `column` is the column `out` has reached.
void appendItems(std::string& out, const std::vector<std::string>& items, std::size_t column) {
  for (const std::string& item : items) {
    if (column + item.size() + 1 > 100) {
      out += "\n ";
      column = 1;
    }
    out += " " + item;
    column += item.size() + 1;
  }
  out += ")\n";
}

std::string array(std::string_view name, const std::vector<std::string>& words) {
  std::string out = std::string(name) + "=(";
  std::vector<std::string> items;
  for (const std::string& word : words)
    items.push_back(quoted(word));
  appendItems(out, items, out.size());
  return out;
}

std::vector<std::string> wordsOf(const std::vector<TCompletionWord>& words) {
  std::vector<std::string> out;
  for (const TCompletionWord& word : words)
    out.push_back(word.word);
  return out;
}

constexpr std::string_view kFunctions = R"bash(
# The candidates of $1 (matched without regard to case) among the other arguments.
_tessik_match() {
  local part=${1,,} word
  shift
  for word; do
    [[ ${word,,} == "$part"* ]] && printf '%s\n' "$word"
  done
}

# Files under the part $1 whose names end in one of the other arguments (any case; every file
# when there are none), and folders.
_tessik_files() {
  local part=$1 name suffix
  shift
  while IFS= read -r name; do
    if [[ -d $name || $# -eq 0 ]]; then
      printf '%s\n' "$name"
      continue
    fi
    for suffix; do
      if [[ ${name,,} == *."$suffix" ]]; then
        printf '%s\n' "$name"
        break
      fi
    done
  done < <(compgen -f -- "$part")
}

# The values of the kind $1 that complete $2.
_tessik_values_of() {
  local kind=$1 value=$2
  case $kind in
  list) _tessik_files "$value" "${_tessik_list_suffixes[@]}" ;;
  map) _tessik_files "$value" map udt ;;
  file) _tessik_files "$value" ;;
  conversion) _tessik_match "$value" "${_tessik_conversions[@]}" ;;
  text) _tessik_match "$value" windows unix detect ;;
  setting) _tessik_match "$value" "${_tessik_settings[@]/%/=}" ;;
  charset)
    if [[ $value == *:*:* ]]; then
      local given=${value%:*}
      _tessik_match "${value##*:}" '?' fffd report | sed "s|^|$given:|"
    elif [[ $value == *:* ]]; then
      local from=${value%%:*}
      _tessik_match "${value#*:}" "${_tessik_charsets[@]}" "${_tessik_bom_charsets[@]}" |
        sed "s|^|$from:|"
    else
      _tessik_match "$value" BOM "${_tessik_charsets[@]}"
    fi
    ;;
  esac
}

_tessik() {
  local line=${COMP_LINE:0:COMP_POINT}
  local cur=${line##*[[:space:]]}
  local before=${line%"$cur"}
  local prev=${before%"${before##*[![:space:]]}"}
  prev=${prev##*[[:space:]]}
  local list=_tessik_words_tessik
  [[ ${COMP_WORDS[0]##*/} == tessik-gui ]] && list=_tessik_words_tessik_gui
  local -n words=$list

  # Bash replaces only what follows the last '=' or ':' it breaks words at.
  local breaks="" c
  for c in = :; do
    [[ $COMP_WORDBREAKS == *"$c"* ]] && breaks+=$c
  done
  local keep=""
  [[ -n $breaks ]] && keep=${cur%"${cur##*[$breaks]}"}

  local -a found=()
  local kind="" files=0
  if [[ " $before" == *" -- "* ]]; then
    kind=file
    mapfile -t found < <(_tessik_values_of file "$cur")
  elif [[ -n $prev && $prev != *=* && -n ${_tessik_values[$prev]} &&
    ${_tessik_values[$prev]} != none && $prev == --* ]]; then
    kind=${_tessik_values[$prev]}
    mapfile -t found < <(_tessik_values_of "$kind" "$cur")
  elif [[ $cur == [-/]*=* ]]; then
    local name=${cur%%=*}
    local key=$name=
    [[ $name != --* ]] && key=/${name:1}= && key=${key^^}
    kind=${_tessik_values[$key]}
    mapfile -t found < <(_tessik_values_of "$kind" "${cur#*=}" | sed "s|^|$name=|")
  elif [[ $cur == --* || $cur == - ]]; then
    mapfile -t found < <(compgen -W "${words[*]}" -- "$cur" | grep '^--')
    if [[ $cur == - ]]; then
      mapfile -t -O ${#found[@]} found < <(compgen -W "${words[*]}" -- / | sed 's|^/|-|')
    fi
  elif [[ $cur == [-/]* ]]; then
    local switch=/${cur:1}
    mapfile -t found < <(compgen -W "${words[*]}" -- "${switch^^}")
    if [[ $cur == -* ]]; then
      found=("${found[@]/#\//-}")
    else
      mapfile -t -O ${#found[@]} found < <(compgen -f -- "$cur")
      files=1
    fi
  else
    compopt -o default 2>/dev/null
    COMPREPLY=()
    return 0
  fi
  [[ $kind == list || $kind == map || $kind == file ]] && files=1
  ((files)) && compopt -o filenames 2>/dev/null
  COMPREPLY=("${found[@]#"$keep"}")
  if ((${#found[@]} == 1)); then
    local only=${found[0]}
    local value=${_tessik_values[${only^^}]:-${_tessik_values[$only]}}
    if [[ $only == *[=:] || ($only == /* && -n $value && $value != none) ]]; then
      compopt -o nospace 2>/dev/null
    fi
  fi
  return 0
}

complete -F _tessik tessik tessik-gui
)bash";

} // namespace

std::vector<TCompletionWord> completionWords(const THelpDocument& program) {
  std::vector<TCompletionWord> words;
  for (const THelpBlock& block : program.blocks)
    addWords(words, block);
  if (&program == &windowHelp()) {
    for (const THelpBlock& block : commandLineHelp().blocks)
      if (block.programs == TOptionPrograms::Both)
        addWords(words, block);
  }
  for (const TConversion& conversion : conversions())
    if (!conversion.commandLineSwitch.empty())
      words.push_back({std::string(conversion.commandLineSwitch), TOptionValue::None});
  // Each word once, the first row that gives it deciding its value.
  std::vector<TCompletionWord> unique;
  for (const TCompletionWord& word : words)
    if (std::none_of(unique.begin(), unique.end(),
                     [&](const TCompletionWord& seen) { return seen.word == word.word; }))
      unique.push_back(word);
  return unique;
}

std::string bashCompletion(const TCompletionValues& values) {
  const std::vector<TCompletionWord> commandLine = completionWords(commandLineHelp());
  const std::vector<TCompletionWord> window = completionWords(windowHelp());
  std::string script =
      "# Bash completion of tessik and tessik-gui, made by tessik-docs from the programs' option\n"
      "# table and the conversion catalogue.\n\n";
  script += array("_tessik_words_tessik", wordsOf(commandLine));
  script += array("_tessik_words_tessik_gui", wordsOf(window));
  std::vector<std::string> kinds;
  for (const std::vector<TCompletionWord>* words : {&commandLine, &window})
    for (const TCompletionWord& word : *words) {
      std::string entry = "[";
      entry.append(quoted(word.word)).append("]=").append(kindName(word.value));
      if (std::find(kinds.begin(), kinds.end(), entry) == kinds.end())
        kinds.push_back(entry);
    }
  script += "declare -A _tessik_values=(";
  appendItems(script, kinds, script.size() - script.rfind('\n'));
  script += array("_tessik_conversions", values.conversions);
  script += array("_tessik_charsets", values.charsets);
  std::vector<std::string> withMark;
  for (const std::string& charset : values.charsets)
    if (charset.starts_with("UTF-16") || charset.starts_with("UTF-32") || charset == "UTF-8")
      withMark.push_back(charset + "-BOM");
  script += array("_tessik_bom_charsets", withMark);
  script += array("_tessik_settings", values.settings);
  script += array("_tessik_list_suffixes", values.listSuffixes);
  script += kFunctions;
  return script;
}

} // namespace tessik
