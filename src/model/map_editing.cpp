/*
 * Reads and edits the replacement column of the map grid by row, and inverts a whole character
 * map. Row n + 1 shows byte value n, so the code shifts by one between rows and codes. The edits
 * write to the page's cells alone and leave the entry's fields as they are, while the inversion
 * works on a map handed in and returns a new one.
 */
#include "model/map_editing.h"

#include "engine/escape_text.h"
#include "model/editor_page.h"

namespace tessik {

namespace {

constexpr std::string_view kGrid = "userReplacement";
constexpr int kReplacementColumn = 2;

bool isMapRow(int row) {
  return row >= 1 && row <= 256;
}

} // namespace

std::string identityReplacement(int code) {
  return escapeText(std::string(1, static_cast<char>(code)));
}

CharacterMap shownMap(const TEditorPage& page) {
  CharacterMap map;
  for (int n = 0; n < 256; ++n) {
    map[n] = page.cell(kGrid, kReplacementColumn, n + 1);
  }
  return map;
}

void resetMapRows(TEditorPage& page, const std::vector<int>& rows) {
  for (int row : rows) {
    if (isMapRow(row)) {
      page.setCell(kGrid, kReplacementColumn, row, identityReplacement(row - 1));
    }
  }
}

void clearMapRows(TEditorPage& page, const std::vector<int>& rows) {
  for (int row : rows) {
    if (isMapRow(row)) {
      page.setCell(kGrid, kReplacementColumn, row, {});
    }
  }
}

std::vector<int> allMapRows() {
  std::vector<int> rows(256);
  for (int n = 0; n < 256; ++n) {
    rows[n] = n + 1;
  }
  return rows;
}

TReversedMap reverseMap(const CharacterMap& map) {
  TReversedMap result;
  std::array<std::string, 256> table;
  for (int i = 0; i < 256; ++i) {
    std::string plain = unescapeText(map[i]);
    if (plain.size() != 1) {
      result.badCell = i;
      return result;
    }
    // If byte 65 maps to "B", slot 66 gets byte 65. The unsigned cast keeps bytes above 127 from
    // becoming negative indexes.
    table[static_cast<unsigned char>(plain[0])] = std::string(1, static_cast<char>(i));
  }
  for (int c = 0; c < 256; ++c) {
    result.map[c] = escapeText(table[c]);
  }
  return result;
}

std::string reverseMapError(int cell) {
  return "Replacement for cell " + std::to_string(cell) + " must be a single character";
}

} // namespace tessik
