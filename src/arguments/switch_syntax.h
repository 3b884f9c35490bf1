#pragma once

#include <string>
#include <string_view>

namespace tessik {

/// How the command line takes one argument.
enum class TArgumentKind {
  Path,          ///< a file, folder or wildcard
  Switch,        ///< a well-formed switch
  BadSwitch,     ///< looks like a switch but is none, and names nothing that exists
  SwitchAndFile, ///< a well-formed switch that also names an existing file (the shell's `*`
                 ///< gives "-cu" for a file of that name): it is neither until the user says
};

/// Takes an argument the way the command line does: one that begins with '/' or '-' (not "--")
/// and whose part before any '=' holds no further '/' and no wildcard looks like a switch; a
/// well-formed one is a switch, unless a file of that name exists too; any other is a path when
/// it names something that exists, and a bad switch otherwise.
TArgumentKind argumentKind(std::string_view argument);

/// The argument as the switch tables read it: in upper case, beginning with '/' ("-cu" is
/// "/CU"). `argument` is not empty.
std::string switchForm(std::string_view argument);

/// What the command line says of an argument that is both a switch and a file: "-cu is a file
/// here and also the switch /CU: write ./-cu for the file or /CU for the switch". `u` is the
/// argument in upper case, beginning with '/'.
std::string switchAndFileProblem(std::string_view argument, std::string_view u);

/// Empty when `u` (the argument in upper case, beginning with '/') is a well-formed switch;
/// otherwise what the switch it looks like expects, as a sentence that names the argument
/// `argument` as given.
std::string switchProblem(std::string_view argument, std::string_view u);

} // namespace tessik
