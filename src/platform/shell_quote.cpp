#include "platform/shell_quote.h"

namespace tessik {

void appendShellQuoted(std::string& out, std::string_view text) {
  out += '\'';
  for (const char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += '\'';
}

std::string shellQuoted(std::string_view text) {
  std::string out;
  appendShellQuoted(out, text);
  return out;
}

} // namespace tessik
