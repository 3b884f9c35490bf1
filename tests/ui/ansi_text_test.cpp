/*
 * Tests the conversion between single-byte code page text and QString in both directions. Each of
 * the 256 bytes must become one character and come back as the same byte, and characters the code
 * page lacks become question marks.
 */
#include "ui/ansi_text.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

std::string everyByte() {
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) {
    bytes += static_cast<char>(b);
  }
  return bytes;
}

TEST(AnsiText, EveryByteSurvivesTheTrip) {
  std::string bytes = everyByte();
  QString text = fromAnsi(bytes);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(toAnsi(text), bytes);
}

TEST(AnsiText, CharactersAreThoseOfTheCodePage) {
  struct Case {
    unsigned char byte;
    char16_t character;
  };
  const Case cases[] = {
      {0x41, u'A'},
      {0x00, 0x0000},
      {0x80, 0x20AC},
      {0x85, 0x2026},
      {0x9F, 0x0178},
      {0xB6, 0x00B6},
      {0xE0, 0x00E0},
      {0xFF, 0x00FF},
      // The five bytes the code page leaves undefined stand for the C1 controls.
      {0x81, 0x0081},
      {0x8D, 0x008D},
      {0x8F, 0x008F},
      {0x90, 0x0090},
      {0x9D, 0x009D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.byte));
    // The string is built with an explicit length, so the byte 0x00 gives one character and not an
    // empty text.
    QString text = fromAnsi(std::string(1, static_cast<char>(c.byte)));
    EXPECT_EQ(text.at(0).unicode(), c.character);
  }
}

TEST(AnsiText, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // The four-byte character takes two UTF-16 units in the QString but gives one question mark, so
  // the two foreign characters make two marks, not three.
  EXPECT_EQ(toAnsi(QString::fromUtf8("a\xE2\x82\xAC\xCE\xB1\xF0\x9F\x98\x80z")),
            std::string("a\x80??z"));
}

} // namespace
} // namespace tessik
