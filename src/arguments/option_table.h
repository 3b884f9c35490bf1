#pragma once

// The options and switches of both programs with their explanations, in the order their help
// shows them. --help, the manual pages and the shell completion are all made from this table, so
// none of them can tell the user something the others do not.

#include <span>
#include <string_view>

namespace tessik {

/// What follows an option's word, so that completion can offer it.
enum class TOptionValue {
  None,
  FilterList, ///< a filter list file
  MapFile,    ///< a character map file (.map, .udt)
  AnyFile,
  Conversion, ///< a built-in conversion's number or name
  Charset,    ///< FROM:TO[:WHAT], character set names
  TextMode,   ///< windows, unix, detect
  Setting,    ///< NAME=VALUE of a remembered option
  LineEnds,   ///< the letters of /E
  Number,
  Text,
};

/// The programs that take an option.
enum class TOptionPrograms { Both, CommandLine, Window };

/// One block of a program's help.
struct THelpBlock {
  enum class Kind {
    Paragraph,   ///< `text`
    Heading,     ///< `shown`, a heading of options
    Examples,    ///< `shown`, the heading of the examples
    Example,     ///< `shown` the command, `text` what it does
    Option,      ///< `shown` as the option is written with its values, `text` what it does
    Note,        ///< `text`, said of the options before it
    Conversions, ///< `shown`, the heading of the catalogue's list of built-in conversions
    Entries,     ///< `shown`, the heading of the entry kinds' names and fields
  };
  Kind kind;
  std::string_view shown;
  std::string_view text;
  /// Option: the words it is typed as, separated by blanks. A word ending in '=' takes its value
  /// joined to it; one that takes a value otherwise takes it as the next argument.
  std::string_view words = {};
  TOptionValue value = TOptionValue::None;
  TOptionPrograms programs = TOptionPrograms::CommandLine;
  /// Paragraph: --help starts it on the next line, without a blank line before it.
  bool followsDirectly = false;
};

/// A program's help: its name, what it is in a few words, how it is called, and the blocks.
struct THelpDocument {
  std::string_view program;
  std::string_view summary; ///< lower case, no full stop ("batch text converter ...")
  std::string_view usage;   ///< the arguments, after the program's name
  std::span<const THelpBlock> blocks;
};

/// The help of the command-line program tessik.
const THelpDocument& commandLineHelp();
/// The help of the window program tessik-gui; its switches and files are tessik's, and the
/// options of tessik marked Both work there too.
const THelpDocument& windowHelp();

} // namespace tessik
