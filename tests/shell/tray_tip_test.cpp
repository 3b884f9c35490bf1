/*
 * Checks how a shown name becomes the tray tip and where a long tip is cut. The first test goes
 * through trayTipFor, which puts a prefix before the name; the second hands multi-byte and broken
 * text straight to cutTrayTip. The limit counts characters, so a cut tip may take more than 63
 * bytes.
 */
#include "shell/tray_tip.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

TEST(TrayTipTest, TheNameTheTitleShowsCutTo63Characters) {
  struct Case {
    const char* name;
    std::string shownName;
    std::optional<std::string> tip;
  };
  // The prefix "Tessik - " takes 9 of the 63 characters and leaves 54 for the name: 54 letters
  // pass whole, 55 lose the last one.
  const Case cases[] = {
      {"untitled keeps the tip", "", std::nullopt},
      {"a short name", "Tidy", "Tessik - Tidy"},
      {"a long name is cut", std::string(100, 'n'), "Tessik - " + std::string(63 - 9, 'n')},
      {"exactly 63 stays", std::string(54, 'e'), "Tessik - " + std::string(54, 'e')},
      {"one more is cut", std::string(55, 'e'), "Tessik - " + std::string(54, 'e')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trayTipFor(c.shownName), c.tip);
    // The names here are ASCII, so size(), which counts bytes, also counts characters.
    if (c.tip) {
      EXPECT_LE(c.tip->size(), kTrayTipLength);
    }
  }
}

TEST(TrayTipTest, CharactersAreNeverCutInTwo) {
  const std::string euro = "\xE2\x82\xAC"; // three bytes, one character
  std::string sixtyFour;
  for (int i = 0; i < 64; ++i)
    sixtyFour += euro;
  std::string sixtyThree;
  for (int i = 0; i < 63; ++i)
    sixtyThree += euro;
  EXPECT_EQ(cutTrayTip(sixtyFour), sixtyThree);
  // 62 letters and the euro sign are 63 characters in 65 bytes, so only the "b" goes.
  EXPECT_EQ(cutTrayTip(std::string(62, 'a') + euro + "b"), std::string(62, 'a') + euro);
  // A byte that starts no valid sequence is one character of its own.
  EXPECT_EQ(cutTrayTip(std::string(62, 'a') + "\xE2\x82" + "c"), std::string(62, 'a') + "\xE2");
  EXPECT_EQ(cutTrayTip(""), "");
}

} // namespace
} // namespace tessik
