#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tessik {

/// Entry texts, captions and comments are Windows-1252 bytes; the widgets hold QStrings. These two
/// convert between them so that every byte value survives the trip: the five bytes the code page
/// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control characters of the
/// same number. A character the code page cannot hold becomes '?'.
QString fromAnsi(std::string_view bytes);
std::string toAnsi(const QString& text);

} // namespace tessik
