#pragma once

#include "arguments/option_table.h"

#include <string>
#include <string_view>

namespace tessik {

/// `text` broken at blanks into lines of at most `width` columns, the first starting at column
/// `firstColumn` (the caller has written that much of it), the others indented by `indent`
/// blanks; ends with '\n'. A word longer than a line has a line of its own.
std::string wrapText(std::string_view text, std::size_t width, std::size_t firstColumn,
                     std::size_t indent);

/// The program's --help: the usage line, the blocks as the terminal shows them, lines of at most
/// 96 columns, and the catalogue's built-in conversions where the document lists them.
std::string helpText(const THelpDocument& document);

} // namespace tessik
