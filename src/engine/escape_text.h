#pragma once

#include <string>
#include <string_view>

namespace tessik {

/// True for the characters the escape format writes as themselves: codes 32 to 126.
bool isPrintable(unsigned char c);

/// The text in escape format: codes 32 to 126 as themselves (the backslash doubled), every other
/// code as a backslash and three decimal digits ('\009' for a tab, '\233').
std::string escapeText(std::string_view text);

/// The plain text of an escape-format text. An escape is a backslash and one to three digits, the
/// first of them 0, 1 or 2; a backslash before anything else stays as written. unescapeText of
/// escapeText of any text gives that text back.
std::string unescapeText(std::string_view text);

} // namespace tessik
