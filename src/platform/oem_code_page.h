#pragma once

#include "platform/code_page.h"

#include <string>
#include <string_view>

namespace tessik {

/// Byte for byte from the OEM code page (437, the IBM PC set) to the ANSI code page
/// (Windows-1252), as the system's OEM-to-ANSI conversion does it: a character that both sets hold
/// keeps its identity, any other takes its best-fit look-alike. Bytes 0 to 127 are unchanged.
const ByteTable& oemToAnsiTable();

/// Byte for byte from ANSI (Windows-1252) to OEM (437), the reverse conversion, best fit likewise.
const ByteTable& ansiToOemTable();

/// Appends `text` converted from OEM to ANSI (respectively ANSI to OEM) to `out`. Every byte,
/// NUL included, converts to exactly one byte.
void appendOemToAnsi(std::string_view text, std::string& out);
void appendAnsiToOem(std::string_view text, std::string& out);

} // namespace tessik
