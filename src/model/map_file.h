#pragma once

#include <array>
#include <string>

namespace tessik {

using CharacterMap = std::array<std::string, 256>; // entries in escape format

/// Reads a map text file into `map` (entries the file does not list keep their value).
/// Returns an empty string on success, else the error text for the user ("Couldn't open <name>",
/// or a message naming the file and the line number of an invalid record line; entries stored
/// from earlier lines stay).
std::string loadMapFile(const std::string& fileName, CharacterMap& map);

/// Writes the six comment lines and 256 records (CR LF); returns "" or "Couldn't open <name>".
std::string saveMapFile(const std::string& fileName, const CharacterMap& map);

} // namespace tessik
