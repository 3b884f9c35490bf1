#include "platform/oem_code_page.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tessik {
namespace {

using namespace std::string_literals;

unsigned char oemToAnsi(int c) {
  return oemToAnsiTable()[c];
}
unsigned char ansiToOem(int c) {
  return ansiToOemTable()[c];
}

// What iconv makes of each byte from `from` to `to`: one entry per byte value, -1 where iconv
// has no exact partner. LF separates the bytes, so LF itself is left out (-1).
std::array<int, 256> iconvOracle(const char* from, const char* to) {
  std::array<int, 256> result;
  result.fill(-1);
  const auto input = std::filesystem::temp_directory_path() / "tessik_oem_oracle.bin";
  {
    std::ofstream file(input, std::ios::binary);
    for (int c = 0; c < 256; ++c)
      if (c != '\n')
        file << static_cast<char>(c) << '\n';
  }
  const std::string command =
      "iconv -c -f "s + from + " -t " + to + " < '" + input.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return result;
  std::string output;
  char block[4096];
  for (std::size_t got; (got = fread(block, 1, sizeof block, pipe)) > 0;)
    output.append(block, got);
  const int status = pclose(pipe);
  std::filesystem::remove(input);
  if (status != 0 && output.empty())
    return result;
  std::size_t at = 0;
  for (int c = 0; c < 256; ++c) {
    if (c == '\n')
      continue;
    const std::size_t end = output.find('\n', at);
    if (end == std::string::npos)
      break;
    if (end - at == 1)
      result[c] = static_cast<unsigned char>(output[at]);
    at = end + 1;
  }
  return result;
}

TEST(OemCodePage, AsciiIsUnchangedBothWays) {
  for (int c = 0; c < 128; ++c) {
    EXPECT_EQ(oemToAnsi(c), c);
    EXPECT_EQ(ansiToOem(c), c);
  }
}

// Where a character exists in both code pages, the tables agree with an independent converter.
TEST(OemCodePage, ExactPartnersAgreeWithIconv) {
  for (auto [from, to, table] : {std::tuple{"CP437", "CP1252", &oemToAnsiTable()},
                                 std::tuple{"CP1252", "CP437", &ansiToOemTable()}}) {
    SCOPED_TRACE(from);
    const std::array<int, 256> oracle = iconvOracle(from, to);
    int exact = 0;
    for (int c = 0; c < 256; ++c) {
      if (oracle[c] < 0)
        continue;
      ++exact;
      EXPECT_EQ((*table)[c], oracle[c]) << "byte " << c;
    }
    if (exact == 0)
      GTEST_SKIP() << "iconv is not available";
    // 127 ASCII bytes besides LF, and the 54 high characters the two sets share.
    EXPECT_EQ(exact, 127 + 54);
  }
}

// A character both sets hold survives the way there and back, from either side.
TEST(OemCodePage, SharedCharactersRoundTrip) {
  int oemShared = 0;
  int ansiShared = 0;
  for (int c = 128; c < 256; ++c) {
    if (ansiToOem(oemToAnsi(c)) == c)
      ++oemShared;
    if (oemToAnsi(ansiToOem(c)) == c)
      ++ansiShared;
  }
  // The 54 shared characters, and the left half block and the broken bar, which stand in for each
  // other both ways.
  EXPECT_EQ(oemShared, 55);
  EXPECT_EQ(ansiShared, 55);
  EXPECT_EQ(ansiToOem(oemToAnsi(0x82)), 0x82); // e acute
  EXPECT_EQ(oemToAnsi(ansiToOem(0xE9)), 0xE9);
  EXPECT_EQ(oemToAnsi(ansiToOem(0xFF)), 0xFF); // y diaeresis
}

TEST(OemCodePage, BestFitLookAlikes) {
  struct Case {
    const char* name;
    const ByteTable* table;
    int from;
    int to;
  };
  const Case cases[] = {
      // OEM to ANSI
      {"light horizontal", &oemToAnsiTable(), 0xC4, '-'},
      {"double horizontal", &oemToAnsiTable(), 0xCD, '-'},
      {"light vertical", &oemToAnsiTable(), 0xB3, 0xA6},
      {"double down and right", &oemToAnsiTable(), 0xC9, '+'},
      {"light cross", &oemToAnsiTable(), 0xC5, '+'},
      {"light shade", &oemToAnsiTable(), 0xB0, 0xA6},
      {"lower half block", &oemToAnsiTable(), 0xDC, '_'},
      {"upper half block", &oemToAnsiTable(), 0xDF, 0xAF},
      {"alpha", &oemToAnsiTable(), 0xE0, 'a'},
      {"Sigma", &oemToAnsiTable(), 0xE4, 'S'},
      {"infinity", &oemToAnsiTable(), 0xEC, '8'},
      {"greater or equal", &oemToAnsiTable(), 0xF2, '='},
      {"peseta", &oemToAnsiTable(), 0x9E, 'P'},
      {"square root", &oemToAnsiTable(), 0xFB, 'v'},
      // ANSI to OEM
      {"euro", &ansiToOemTable(), 0x80, '?'},
      {"unassigned 0x81", &ansiToOemTable(), 0x81, '?'},
      {"left double quote", &ansiToOemTable(), 0x93, '"'},
      {"en dash", &ansiToOemTable(), 0x96, '-'},
      {"trade mark", &ansiToOemTable(), 0x99, 'T'},
      {"A grave", &ansiToOemTable(), 0xC0, 'A'},
      {"o stroke", &ansiToOemTable(), 0xF8, 'o'},
      {"copyright", &ansiToOemTable(), 0xA9, 'c'},
      {"section", &ansiToOemTable(), 0xA7, 0x15},
      {"broken bar", &ansiToOemTable(), 0xA6, 0xDD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ((*c.table)[c.from], c.to);
  }
}

TEST(OemCodePage, EveryByteConvertsToOneByte) {
  std::string all;
  for (int c = 0; c < 256; ++c)
    all += static_cast<char>(c);
  std::string oem;
  std::string ansi;
  appendOemToAnsi(all, ansi);
  appendAnsiToOem(all, oem);
  EXPECT_EQ(ansi.size(), 256u);
  EXPECT_EQ(oem.size(), 256u);
  EXPECT_EQ(ansi[0], '\0');
  EXPECT_EQ(oem[0], '\0');

  std::string appended = "x";
  appendOemToAnsi("\0\x82"s, appended);
  EXPECT_EQ(appended, "x\0\xe9"s);
}

} // namespace
} // namespace tessik
