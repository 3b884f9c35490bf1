#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tessik {

/// File names, and the messages that carry them, are bytes in the file system's encoding; the
/// widgets hold QStrings. These two convert between them as Qt's own file functions do.
QString fromFileName(std::string_view bytes);
std::string toFileName(const QString& text);

} // namespace tessik
