#pragma once

namespace tessik {

/// The characters of a text as a filter treats them.
enum class TextEncoding { Windows1252, Utf8 };

} // namespace tessik
