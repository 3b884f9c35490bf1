#include "arguments/switch_syntax.h"

#include "arguments/command_line.h"
#include "model/conversion_catalogue.h"
#include "platform/code_page.h"
#include "platform/path.h"

#include <sys/stat.h>

namespace tessik {

namespace {

bool isDigits(std::string_view text, std::size_t most) {
  if (text.empty() || text.size() > most)
    return false;
  for (char c : text)
    if (c < '0' || c > '9')
      return false;
  return true;
}

std::string bad(std::string_view argument, std::string_view expected) {
  return "Bad switch " + std::string(argument) + ": expected " + std::string(expected);
}

// The switches of a conversion family ("/C": "/CU /CL /CT /CS /CI"); empty when none begins so.
std::string familySwitches(std::string_view family) {
  std::string list;
  for (const TConversion& conversion : conversions()) {
    if (conversion.commandLineSwitch.starts_with(family)) {
      if (!list.empty())
        list += ' ';
      list += conversion.commandLineSwitch;
    }
  }
  return list;
}

// "/E" [R] from (U M D A F; F takes a record length) to (U M D N), as /EDU or /EF80D.
bool isLineEndSwitch(std::string_view u) {
  std::string_view rest = u.substr(2);
  if (rest.starts_with('R'))
    rest.remove_prefix(1);
  if (rest.empty() || std::string_view("UMDAF").find(rest.front()) == std::string_view::npos)
    return false;
  const bool fixed = rest.front() == 'F';
  rest.remove_prefix(1);
  if (fixed) {
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
      ++digits;
    if (!readInteger(rest.substr(0, digits)))
      return false;
    rest.remove_prefix(digits);
  }
  return rest.size() == 1 && std::string_view("UMDN").find(rest.front()) != std::string_view::npos;
}

bool isLineNumberSwitch(std::string_view u) {
  const std::string_view numbers = u.substr(3);
  const std::size_t comma = numbers.find(',');
  return comma != std::string_view::npos && readInteger(numbers.substr(0, comma)) &&
         readInteger(numbers.substr(comma + 1));
}

} // namespace

std::string switchForm(std::string_view argument) {
  std::string u = ansiCodePage().upperCase(argument);
  u[0] = '/';
  return u;
}

TArgumentKind argumentKind(std::string_view argument) {
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-') ||
      argument.starts_with("--"))
    return TArgumentKind::Path;
  const std::string_view head = argument.substr(0, argument.find('='));
  if (head.find('/', 1) != std::string_view::npos || hasWildcards(head))
    return TArgumentKind::Path;
  if (switchProblem(argument, switchForm(argument)).empty()) {
    // A name (a dangling link too) is enough: the user may have meant that entry.
    struct stat info {};
    return ::lstat(std::string(argument).c_str(), &info) == 0 ? TArgumentKind::SwitchAndFile
                                                              : TArgumentKind::Switch;
  }
  // "/etc", or "-notes.txt" in the current folder.
  return pathExists(std::string(argument)) ? TArgumentKind::Path : TArgumentKind::BadSwitch;
}

std::string switchAndFileProblem(std::string_view argument, std::string_view u) {
  const std::string given(argument);
  // "-cu" names a file of the current folder, "/CU" one at the root of the file system.
  if (argument.front() == '-')
    return given + " is a file here and also the switch " + std::string(u) + ": write ./" + given +
           " for the file or " + std::string(u) + " for the switch";
  return given + " is a file and also the switch " + std::string(u) + ": write /" + given +
         " for the file or -" + given.substr(1) + " for the switch";
}

std::string switchProblem(std::string_view argument, std::string_view u) {
  const auto is = [u](std::string_view text) { return u == text; };
  const auto begins = [u](std::string_view text) { return u.starts_with(text); };
  const auto number = [&](std::string_view what) -> std::string {
    if (isDigits(u.substr(3), 3))
      return {};
    return bad(argument, std::string(u.substr(0, 3)) + "n with " + std::string(what) +
                             " n of 1 to 3 digits, as " + std::string(u.substr(0, 3)) +
                             (begins("/WW") ? "72" : "4"));
  };

  if (is("/G") || is("/I") || is("/K") || is("/N") || is("/Q") || is("/T"))
    return {};
  if (begins("/AL"))
    return isLineNumberSwitch(u) ? std::string()
                                 : bad(argument, "/ALstart,step with two whole numbers, as "
                                                 "/AL100,10");
  if (begins("/A"))
    return u.size() >= 4 && u[3] == '=' && std::string_view("STE").find(u[2]) != std::string::npos
               ? std::string()
               : bad(argument, "/AS=TEXT, /AT=TEXT or /AE=TEXT");
  if (begins("/B"))
    return is("/BP") || is("/BS") ? std::string() : bad(argument, "/BP or /BS");
  if (const std::string family = familySwitches(u.substr(0, 2)); !family.empty())
    return findConversionBySwitch(u) ? std::string() : bad(argument, "one of " + family);
  if (begins("/E"))
    return isLineEndSwitch(u) ? std::string()
                              : bad(argument, "/EXY, X one of U M D A Fnn (nn the record "
                                              "length) and Y one of U M D N, with R after /E "
                                              "to keep stray line ends: /EDU, /ERAN, /EF80D");
  for (const std::string_view fileSwitch : {"/F=", "/L=", "/M="}) {
    if (begins(fileSwitch.substr(0, 2)))
      return begins(fileSwitch) && u.size() > 3 ? std::string()
                                                : bad(argument, std::string(fileSwitch) + "FILE");
  }
  if (begins("/R"))
    return begins("/R=") ? std::string() : bad(argument, "/R=TEXT");
  // A search text: "=" as the 3rd, 4th or 5th character, C and W the only letters before it.
  if (const std::size_t equals = u.find('='); begins("/S") && equals >= 2 && equals <= 4) {
    const std::string_view letters = u.substr(2, equals - 2);
    const bool lettersKnown = letters.find_first_not_of("CW") == std::string_view::npos;
    return lettersKnown && u.size() > equals + 1
               ? std::string()
               : bad(argument, "/S=TEXT, /SC=TEXT (match case), /SW=TEXT (whole words) or "
                               "/SCW=TEXT");
  }
  if (begins("/ST"))
    return number("a tab width");
  if (begins("/TS"))
    return number("a tab width");
  if (begins("/WW"))
    return number("a column");
  if (begins("/S"))
    return bad(argument, "/S=TEXT or /STn");
  return "Unknown switch " + std::string(argument) + " (tessik --help lists the switches)";
}

} // namespace tessik
