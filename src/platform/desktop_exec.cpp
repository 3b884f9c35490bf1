#include "platform/desktop_exec.h"

#include "platform/process.h"
#include "platform/shell_quote.h"

namespace tessik {

namespace {

bool isReserved(char c) {
  switch (c) {
  case ' ':
  case '\t':
  case '\n':
  case '"':
  case '\'':
  case '\\':
  case '>':
  case '<':
  case '~':
  case '|':
  case '&':
  case ';':
  case '$':
  case '*':
  case '?':
  case '#':
  case '(':
  case ')':
  case '`':
    return true;
  default:
    return false;
  }
}

} // namespace

// For example, `a b$c%` becomes `"a b\$c%%"`: the blank calls for quotes, the dollar gets a
// backslash and the percent sign is doubled. A percent sign alone brings no quotes, so `50%`
// becomes `50%%`.
std::string quoteExecArgument(std::string_view argument) {
  bool quote = argument.empty();
  for (char c : argument)
    quote = quote || isReserved(c);
  std::string out;
  out.reserve(argument.size() + 2);
  if (quote)
    out += '"';
  for (char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
      out += '\\';
    if (c == '%')
      out += '%';
    out += c;
  }
  if (quote)
    out += '"';
  return out;
}

std::optional<std::vector<std::string>> expandExecLine(std::string_view exec,
                                                       const TExecFields& fields) {
  std::string line;
  line.reserve(exec.size() + 64);
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%') {
      line += exec[i];
      continue;
    }
    if (i + 1 >= exec.size())
      return std::nullopt;
    const char code = exec[++i];
    switch (code) {
    case '%':
      line += '%';
      break;
    case 'f':
    case 'u':
      if (!fields.files.empty())
        appendShellQuoted(line, fields.files.front());
      break;
    case 'F':
    case 'U':
      // Files `a b` and `c` add `'a b' 'c'` to the line, which is two words after the split.
      for (std::size_t n = 0; n < fields.files.size(); ++n) {
        if (n > 0)
          line += ' ';
        appendShellQuoted(line, fields.files[n]);
      }
      break;
    case 'i':
      if (!fields.icon.empty()) {
        line += "--icon ";
        appendShellQuoted(line, fields.icon);
      }
      break;
    case 'c':
      // Unlike an empty icon, an empty name still adds a pair of quotes, which stands for an empty
      // word.
      appendShellQuoted(line, fields.name);
      break;
    case 'k':
      appendShellQuoted(line, fields.entryPath);
      break;
    case 'd':
    case 'D':
    case 'n':
    case 'N':
    case 'v':
    case 'm':
      break; // deprecated: removed
    default:
      return std::nullopt;
    }
  }
  auto words = splitCommandLine(line);
  if (!words || words->empty())
    return std::nullopt;
  return words;
}

} // namespace tessik
