#include "platform/windows_1252.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace tessik {
namespace {

// What glibc's iconv makes of one Windows-1252 byte; none where it holds the byte undefined.
std::optional<char32_t> iconvCharacter(unsigned char byte) {
  iconv_t conversion = iconv_open("UTF-32LE", "WINDOWS-1252");
  EXPECT_NE(conversion, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inPointer = in;
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t done = iconv(conversion, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(conversion);
  if (done == static_cast<std::size_t>(-1))
    return std::nullopt;
  return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Windows1252, EveryByteIsTheCharacterIconvGivesAndTheUndefinedOnesAreC1Controls) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::optional<char32_t> expected = iconvCharacter(static_cast<unsigned char>(byte));
    const char16_t character = windows1252Character(static_cast<unsigned char>(byte));
    EXPECT_EQ(character, expected.value_or(char32_t(byte)));
    if (!expected) {
      EXPECT_TRUE(byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D);
    }
    EXPECT_EQ(windows1252Byte(character), static_cast<unsigned char>(byte));
  }
}

TEST(Windows1252, CharactersOutsideTheCodePageHaveNoByte) {
  for (char32_t c : {char32_t(0x0100), char32_t(0x03B1), char32_t(0x0080), char32_t(0x1F600)}) {
    SCOPED_TRACE(int(c));
    EXPECT_EQ(windows1252Byte(c), std::nullopt);
  }
}

} // namespace
} // namespace tessik
