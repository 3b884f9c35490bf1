/*
 * Checks which bytes count as letters and word characters, and that the tables can be rebuilt
 * while another thread reads them. initCharClasses publishes a table and charClasses gives a
 * reference to the current one, so the tests look at its contents and, at the end, its address.
 */
#include "engine/char_classes.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tessik {
namespace {

TEST(CharClasses, LettersAreTheBytesWithACasePartner) {
  initCharClasses();
  const CharClasses& classes = charClasses();
  for (int c = 'a'; c <= 'z'; ++c) {
    EXPECT_TRUE(classes.isLetter(static_cast<unsigned char>(c)));
    EXPECT_TRUE(classes.isLetter(static_cast<unsigned char>(c - 32)));
  }
  // The case partner is not always 32 away: 0xE9 and 0xC9 are, but 0x8A and 0x9A differ by 16, and
  // 0xFF and 0x9F by 96.
  for (unsigned char c : {0xE9, 0xC9, 0x8A, 0x9A, 0xFF, 0x9F}) // é É Š š ÿ Ÿ
    EXPECT_TRUE(classes.isLetter(c)) << int(c);
  for (int c : std::initializer_list<int>{'0', '_', ' ', '\'', 0xDF, 0xB5, 0xD7, 0xF7}) // ß µ × ÷
    EXPECT_FALSE(classes.isLetter(c)) << int(c);
}

TEST(CharClasses, WordCharsAddDigitsAndUnderscore) {
  const CharClasses& classes = charClasses();
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    const bool expected = classes.isLetter(byte) || (c >= '0' && c <= '9') || c == '_';
    EXPECT_EQ(classes.isWordChar(byte), expected) << c;
  }
}

TEST(CharClasses, RebuildingWhileChainsReadNeverShowsAHalfBuiltTable) {
  // A copy, so the reader compares against values that no rebuild can touch.
  const CharClasses expected = charClasses();
  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const CharClasses& seen = charClasses();
      if (seen.letterChars != expected.letterChars || seen.wordChars != expected.wordChars)
        ++mismatches;
    }
  });
  for (int i = 0; i < 2000; ++i)
    initCharClasses();
  stop = true;
  // The join comes before the count is read, so the reader can add no more to it.
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
  // Rebuilding with the same values switches to the table already published.
  const CharClasses* before = &charClasses();
  initCharClasses();
  EXPECT_EQ(&charClasses(), before);
}

} // namespace
} // namespace tessik
