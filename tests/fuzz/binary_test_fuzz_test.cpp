// Random starts of files for the binary test: no crash or overread at any length around the
// 100-byte and 8 KB samples, a NUL always makes a file binary, and UTF-8 text of any code points
// (cut anywhere) never does.

#include "io/file_input.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::TempFolder;

constexpr int kRounds = 300;

// Any code point from 1 to U+10FFFF but the surrogates, encoded as UTF-8.
void appendCodePoint(std::string& text, std::uint32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t randomSize(std::mt19937& random) {
  static constexpr std::size_t kEdges[] = {0,    1,    2,    99,   100,  101,
                                           8190, 8191, 8192, 8193, 8200, 20000};
  return random() % 2 == 0 ? kEdges[random() % std::size(kEdges)] : random() % 9000;
}

TEST(BinaryTestFuzz, RandomBytesNulsAndUtf8) {
  TempFolder t;
  std::mt19937 random(13);
  for (int round = 0; round < kRounds; ++round) {
    const std::size_t size = randomSize(random);
    std::string bytes(size, '\0');
    for (char& c : bytes)
      c = static_cast<char>(random() % 255 + 1);
    EXPECT_NO_THROW(TFileInput::isBinaryFile(t.write("random", bytes)));

    if (size > 0) {
      std::string withNul = bytes.substr(0, std::min<std::size_t>(size, 8192));
      withNul[random() % withNul.size()] = '\0';
      EXPECT_TRUE(TFileInput::isBinaryFile(t.write("nul", withNul))) << size;
    }

    std::string text;
    while (text.size() < size) {
      const std::uint32_t c = random() % 3 == 0 ? random() % 0x80 + 1 : random() % 0x10FFFF + 1;
      if (c < 0xD800 || c > 0xDFFF)
        appendCodePoint(text, c);
    }
    text.resize(size); // may cut the last sequence
    EXPECT_FALSE(TFileInput::isBinaryFile(t.write("utf8", text))) << size;
  }
}

} // namespace
} // namespace tessik
