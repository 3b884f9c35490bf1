/*
 * Checks that escapeText turns any bytes into printable characters and that unescapeText gives the
 * original back, leaving sequences that are no valid escape as they stand.
 */
#include "engine/escape_text.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;

TEST(EscapeText, Escape) {
  // Codes are decimal and padded to three digits, so a digit that follows in the text cannot be
  // read as part of one: tab is written \009.
  EXPECT_EQ(escapeText("\tA\\\xff"s), "\\009A\\\\\\255");
  EXPECT_EQ(escapeText("a b~"), "a b~");
  EXPECT_EQ(escapeText("\0\r\x7f"s), "\\000\\013\\127");
  EXPECT_EQ(escapeText(""), "");
}

TEST(EscapeText, Unescape) {
  struct Case {
    std::string escaped;
    std::string plain;
  };
  // Up to three digits are taken while the value stays within 255: \0655 is 65, the letter A, then
  // a plain 5, and \256 stops at 25, leaving the 6.
  const Case cases[] = {
      {"\\\\009", "\\009"},
      {"\\009", "\t"},
      {"\\065x", "Ax"},
      {"\\65x", "\\65x"}, // an escape's first digit is 0, 1 or 2
      {"\\0655", "A5"},
      {"\\9", "\\9"},
      {"\\n", "\\n"},
      {"abc\\", "abc\\"},
      {"\\2", "\x02"},
      {"\\25", "\x19"},
      {"\\255", "\xff"},
      {"\\256", "\x19"
                "6"}, // the code stops before it would pass 255
      {"\\299", "\x1d"
                "9"},
      {"\\000", "\0"s},
      {"\\\\\\\\", "\\\\"},
      {"\\1\\2", "\x01\x02"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(unescapeText(c.escaped), c.plain);
  }
}

TEST(EscapeText, RoundTripOfRandomTexts) {
  std::mt19937 random(7);
  for (int n = 0; n < 2000; ++n) {
    std::string text(random() % 40, '\0');
    for (char& c : text)
      c = static_cast<char>(random() % 256);
    const std::string escaped = escapeText(text);
    for (char c : escaped)
      ASSERT_TRUE(isPrintable(static_cast<unsigned char>(c)));
    ASSERT_EQ(unescapeText(escaped), text);
  }
}

} // namespace
} // namespace tessik
