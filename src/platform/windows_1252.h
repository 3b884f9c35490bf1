#pragma once

#include <optional>

namespace tessik {

/// The character a Windows-1252 byte stands for. Above 0x9F and below 0x80 that is the byte's
/// own number (Latin-1); the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
/// 0x9D) stand for the C1 controls of the same number, as the Windows conversion has them, so
/// every byte value survives a trip through Unicode.
char16_t windows1252Character(unsigned char byte);

/// The byte that stands for `c`; none when the code page has no such character.
std::optional<unsigned char> windows1252Byte(char32_t c);

} // namespace tessik
