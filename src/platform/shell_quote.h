#pragma once

#include <string>
#include <string_view>

namespace tessik {

/// Appends `text` in single quotes, as a POSIX shell reads it back unchanged: the shell keeps
/// every character there but the quote itself, which is written '\''.
void appendShellQuoted(std::string& out, std::string_view text);
/// `text` in single quotes (appendShellQuoted).
std::string shellQuoted(std::string_view text);

} // namespace tessik
