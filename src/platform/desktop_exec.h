#pragma once

// The Exec line of a desktop entry: quoting a program's path into it, and expanding it into the
// arguments of a program to start.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// `argument` as one word of an Exec line (before the key file's own escaping): in double quotes,
/// with '"', '`', '$' and '\' escaped by a backslash, when it holds a reserved character (blank,
/// tab, line end, quote, '\', '>', '<', '~', '|', '&', ';', '$', '*', '?', '#', '(', ')', '`')
/// or is empty; every '%' doubled, so it is never a field code.
std::string quoteExecArgument(std::string_view argument);

/// What the field codes of an Exec line stand for.
struct TExecFields {
  std::vector<std::string> files; ///< %f (the first), %F (all), %u, %U
  std::string icon;               ///< %i gives "--icon" and this, when not empty
  std::string name;               ///< %c
  std::string entryPath;          ///< %k
};

/// The program and arguments an Exec line (its escapes as a key file already undone) stands for:
/// the field codes replaced, each file one whole argument whatever it holds, "%%" a '%', and the
/// line then split into words by the quoting rules of the shell (nothing is expanded, no shell is
/// run). A field code with nothing to stand for (%f without files) stands for nothing, so a word
/// that was only that code goes. nullopt when a quote is not closed, a field code is unknown, or no
/// word remains.
std::optional<std::vector<std::string>> expandExecLine(std::string_view exec,
                                                       const TExecFields& fields);

} // namespace tessik
