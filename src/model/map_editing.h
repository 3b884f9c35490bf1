#pragma once

#include "model/map_file.h"

#include <string>
#include <vector>

namespace tessik {

class TEditorPage;

/// The replacement that leaves byte value `code` as it is, in escape format.
std::string identityReplacement(int code);

/// The replacements the map grid shows (column 2 of rows 1 to 256).
CharacterMap shownMap(const TEditorPage& page);
/// Rows of the map grid (1 to 256; others are ignored) get their identity replacement.
void resetMapRows(TEditorPage& page, const std::vector<int>& rows);
/// Rows of the map grid (1 to 256; others are ignored) get an empty replacement.
void clearMapRows(TEditorPage& page, const std::vector<int>& rows);
/// Every row of the map grid: 1 to 256.
std::vector<int> allMapRows();

/// The reverse of a map, or the first byte value whose replacement is not one character.
struct TReversedMap {
  CharacterMap map;
  /// -1 when every replacement was a single character.
  int badCell = -1;
};
/// Each value i that maps to the single character c makes c map to i; when several values map
/// to the same character the highest wins, and characters no value maps to become empty.
TReversedMap reverseMap(const CharacterMap& map);
/// "Replacement for cell N must be a single character".
std::string reverseMapError(int cell);

} // namespace tessik
