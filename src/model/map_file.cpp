#include "model/map_file.h"

namespace tessik {

std::string loadMapFile(const std::string& fileName, CharacterMap&) {
  return "Couldn't open " + fileName;
}
std::string saveMapFile(const std::string& fileName, const CharacterMap&) {
  return "Couldn't open " + fileName;
}

} // namespace tessik
