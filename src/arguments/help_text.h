#pragma once

#include "arguments/option_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// `text` broken at blanks into lines of at most `width` columns, the first starting at column
/// `firstColumn` (the caller has written that much of it), the others indented by `indent`
/// blanks; ends with '\n'. A word longer than a line has a line of its own.
std::string wrapText(std::string_view text, std::size_t width, std::size_t firstColumn,
                     std::size_t indent);

/// One kind of entry as the help lists it: the names that add it (its variants' or its own; for
/// the list's input and output entries the option that sets them) and its fields.
struct TEntryHelp {
  std::string names;  ///< "tabs-to-spaces spaces-to-tabs ...", or "--input="
  std::string fields; ///< "width=1..100000", each field with what it takes
};
/// Every kind of entry with fields, in the table of kinds' order; the built-in conversions are
/// the catalogue's.
std::vector<TEntryHelp> entryHelp();

/// The program's --help: the usage line, the blocks as the terminal shows them, lines of at most
/// 96 columns, and the catalogue's built-in conversions where the document lists them.
std::string helpText(const THelpDocument& document);

} // namespace tessik
