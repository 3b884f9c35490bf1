/*
 * Checks the operations behind the map editor: the text for an unchanged character, reversing a
 * map, and resetting or clearing rows of the grid. Reversal works on a CharacterMap and reports
 * the first unusable cell in badCell, or -1 when it succeeds. The row functions work on the page's
 * userReplacement grid, and shownMap reads that grid back as a map for comparison.
 */
#include "engine/escape_text.h"
#include "fake_editor_page.h"
#include "model/map_editing.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

CharacterMap identityMap() {
  CharacterMap map;
  for (int c = 0; c < 256; ++c) {
    map[c] = identityReplacement(c);
  }
  return map;
}

TEST(MapEditing, IdentityReplacementIsTheEscapedCharacter) {
  EXPECT_EQ(identityReplacement('A'), "A");
  EXPECT_EQ(identityReplacement('\\'), "\\\\");
  // Control characters and bytes such as 255 become a backslash and three decimal digits, so 9 is
  // written as \009.
  EXPECT_EQ(identityReplacement(9), "\\009");
  EXPECT_EQ(identityReplacement(0), "\\000");
  EXPECT_EQ(identityReplacement(255), "\\255");
}

TEST(MapEditing, ReversingTheIdentityGivesTheIdentity) {
  TReversedMap reversed = reverseMap(identityMap());
  EXPECT_EQ(reversed.badCell, -1);
  EXPECT_EQ(reversed.map, identityMap());
}

TEST(MapEditing, TwoValuesOnOneCharacterLeaveTheHighestAndEmptyTheOthers) {
  CharacterMap map = identityMap();
  map['a'] = "x";
  map['b'] = "x";
  // Nothing else may land on "x" (or its own value 120 would win).
  map['x'] = "c";
  TReversedMap reversed = reverseMap(map);
  ASSERT_EQ(reversed.badCell, -1);
  // Both 'a' (97) and 'b' (98) lead to "x", and the higher code is kept. Nothing leads to 'a' or
  // 'b' any more, so their cells end up empty.
  EXPECT_EQ(reversed.map['x'], "b");
  EXPECT_EQ(reversed.map['a'], "");
  EXPECT_EQ(reversed.map['b'], "");
  // Cell 'c' has two sources, 'c' itself (99) and 'x' (120), and again the higher one wins.
  EXPECT_EQ(reversed.map['c'], "x");
  EXPECT_EQ(reversed.map['d'], "d");
  EXPECT_EQ(reversed.map[0], "\\000");
}

TEST(MapEditing, ReverseNamesTheFirstCellThatIsNotOneCharacter) {
  struct Case {
    int cell;
    std::string replacement;
  };
  const Case cases[] = {{65, ""}, {9, "\\032\\032"}, {200, "ab"}, {0, "\\"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    CharacterMap map = identityMap();
    map[c.cell] = c.replacement;
    // A second bad cell further on shows that the search stops at the first one.
    map[250] = "";
    TReversedMap reversed = reverseMap(map);
    // A lone backslash is one character; then 250 is the first that is not.
    EXPECT_EQ(reversed.badCell, c.cell == 0 ? 250 : c.cell);
  }
  EXPECT_EQ(reverseMapError(65), "Replacement for cell 65 must be a single character");
}

TEST(MapEditing, ResetAndClearTouchOnlyTheGivenRows) {
  testing::FakeEditorPage page;
  for (int row = 1; row <= 256; ++row) {
    page.setCell("userReplacement", 2, row, "z");
  }
  // Rows 66 to 68 are the byte values of "A", "B" and "C"; row 0 is the heading.
  clearMapRows(page, {66, 67, 68, 0, 257});
  // Row n holds byte n - 1, since the heading takes row 0.
  CharacterMap shown = shownMap(page);
  EXPECT_EQ(shown['A'], "");
  EXPECT_EQ(shown['B'], "");
  EXPECT_EQ(shown['C'], "");
  EXPECT_EQ(shown['@'], "z");
  EXPECT_EQ(shown['D'], "z");
  // Rows 0 and 257 lie outside the map rows 1 to 256 and are skipped.
  EXPECT_EQ(page.cell("userReplacement", 2, 0), "");

  // These rows are bytes 0, 92 (the backslash) and 255, the two ends and the doubled escape.
  resetMapRows(page, {1, 93, 256});
  shown = shownMap(page);
  EXPECT_EQ(shown[0], "\\000");
  EXPECT_EQ(shown['\\'], "\\\\");
  EXPECT_EQ(shown[255], "\\255");
  EXPECT_EQ(shown['A'], "");

  resetMapRows(page, allMapRows());
  EXPECT_EQ(shownMap(page), identityMap());
  clearMapRows(page, allMapRows());
  EXPECT_EQ(shownMap(page), CharacterMap{});
}

} // namespace
} // namespace tessik
