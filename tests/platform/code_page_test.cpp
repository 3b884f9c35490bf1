/*
 * Pins upper and lower casing in the Windows-1252 code page, for single bytes and for whole
 * strings. Known pairs and bytes without a partner are checked by value, then a sweep over all 256
 * bytes checks the two maps against each other. The last test ties the free casing functions to
 * the default ANSI page.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;

TEST(Windows1252, CasePairs) {
  const TCodePage& cp = windows1252CodePage();
  struct Pair {
    unsigned char upper, lower;
  };
  const Pair pairs[] = {{'A', 'a'},   {'Z', 'z'},   {0x8A, 0x9A}, {0x8C, 0x9C},
                        {0x8E, 0x9E}, {0x9F, 0xFF}, {0xC0, 0xE0}, {0xC9, 0xE9},
                        {0xD6, 0xF6}, {0xD8, 0xF8}, {0xDE, 0xFE}};
  for (const Pair& p : pairs) {
    EXPECT_EQ(cp.upperOf(p.lower), p.upper) << int(p.lower);
    EXPECT_EQ(cp.lowerOf(p.upper), p.lower) << int(p.upper);
  }
}

TEST(Windows1252, CharactersWithoutPartnerStay) {
  const TCodePage& cp = windows1252CodePage();
  // 0xDF, 0xB5 and 0x83 are lower case letters, but their capitals have no byte in this code page,
  // so they must map to themselves.
  for (int c : std::initializer_list<int>{0xDF, 0xB5, 0xD7, 0xF7, 0x83, 0xAA, 0xBA, '1', '@', '[',
                                          0x00, 0x80}) {
    EXPECT_EQ(cp.upperOf(c), c) << int(c);
    EXPECT_EQ(cp.lowerOf(c), c) << int(c);
  }
}

TEST(Windows1252, CaseMapsAreConsistent) {
  // Every byte that changes under one map comes back under the other, and the maps are
  // idempotent: no chains like a -> A -> something else.
  const TCodePage& cp = windows1252CodePage();
  int letters = 0;
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    const unsigned char up = cp.upperOf(byte);
    if (up != byte) {
      ++letters;
      EXPECT_EQ(cp.lowerOf(up), byte) << c;
    }
    EXPECT_EQ(cp.upperOf(up), up) << c;
    EXPECT_EQ(cp.lowerOf(cp.lowerOf(byte)), cp.lowerOf(byte)) << c;
  }
  EXPECT_EQ(letters, 26 + 4 + 30); // ASCII, the four pairs above 0x80, Latin-1 less ß, ÷
}

TEST(Windows1252, TextCasing) {
  const TCodePage& cp = windows1252CodePage();
  // The literals are split after \xdf because a hex escape would swallow the following e or E as
  // another digit. The s suffix keeps the NUL inside the string, so the x behind it shows that
  // casing does not stop there.
  EXPECT_EQ(cp.upperCase("Stra\xdf"
                         "e \xe9t\xe9 \x9a\0x"s),
            "STRA\xdf"
            "E \xc9T\xc9 \x8a\0X"s);
  EXPECT_EQ(cp.lowerCase("\xc0\xc9 ABC"), "\xe0\xe9 abc");
  std::string out = "kept:";
  cp.appendUpper("ab", out);
  EXPECT_EQ(out, "kept:AB");
}

TEST(CodePage, AnsiIsWindows1252UnlessChanged) {
  EXPECT_EQ(ansiCodePage().name(), "Windows-1252");
  EXPECT_EQ(upperOf(0xE9), 0xC9);
  EXPECT_EQ(lowerOf('Q'), 'q');
}

} // namespace
} // namespace tessik
