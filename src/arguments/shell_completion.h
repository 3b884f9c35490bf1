#pragma once

#include "arguments/option_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// What completion offers beside the option table, gathered by the program that writes it.
struct TCompletionValues {
  std::vector<std::string> conversions;  ///< numbers and names that --add= takes
  std::vector<std::string> charsets;     ///< character set names
  std::vector<std::string> settings;     ///< names of the remembered options
  std::vector<std::string> listSuffixes; ///< of filter list files, without the dot ("fll")
};

/// The words `program` is typed with, from its options and those of the other program that it
/// takes too, each with the kind of value it takes; switches in upper case, as "/F=".
struct TCompletionWord {
  std::string word;
  TOptionValue value;
  bool operator==(const TCompletionWord&) const = default;
};
std::vector<TCompletionWord> completionWords(const THelpDocument& program);

/// A bash script that completes the options, switches and their values of both programs:
/// switches in any case and with '-' as well as '/', file names of the right kind after /F=,
/// /M=, /L=, --open, --run and --save=, conversions after --add=, character sets after
/// --charset= (FROM, then TO after ':', then what is done with what cannot be converted), text
/// modes after --text= and names of remembered options after --set; after "--" only files.
std::string bashCompletion(const TCompletionValues& values);

} // namespace tessik
