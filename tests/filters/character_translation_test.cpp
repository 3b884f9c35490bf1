/*
 * Checks filters that replace each byte with another through a fixed mapping: ASCII and EBCDIC,
 * line drawing to plain characters, and the OEM and ANSI code pages. Rows with literal bytes pin
 * single mappings, while allBytes supplies all 256 values to test a mapping as a whole. Each row
 * carries its own builder, so one table can mix both directions of a conversion.
 */
#include "filters/character_translation.h"
#include "platform/oem_code_page.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <set>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;

template <typename Filter> ChainBuilder build() {
  return [](std::unique_ptr<TFilter> tail) { return std::make_unique<Filter>(std::move(tail)); };
}

std::string allBytes() {
  std::string all;
  // The counter is an int because a char could never reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c)
    all += static_cast<char>(c);
  return all;
}

struct Case {
  const char* name;
  ChainBuilder builder;
  std::string input;
  std::string expected;
};

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(c.builder, c.input).text(), c.expected);
  }
}

TEST(CharacterTranslation, Ebcdic) {
  // CR keeps its value 0x0D while LF maps to 0x25, so a converted text no longer has the line ends
  // that other filters look for.
  runCases({
      {"letters and digits", build<TASCIItoEBCDIC>(), "Aa0 z", "\xc1\x81\xf0\x40\xa9"},
      {"line ends", build<TASCIItoEBCDIC>(), "\r\n", "\x0d\x25"},
      {"brackets", build<TASCIItoEBCDIC>(), "[]!|", "\x4a\x5a\x4f\x6a"},
      {"NUL and DEL", build<TASCIItoEBCDIC>(), "\0\x7f"s, "\0\x07"s},
      {"back", build<TEBCDICtoASCII>(), "\xc1\x81\xf0\x40\x0d\x25", "Aa0 \r\n"},
      {"empty", build<TASCIItoEBCDIC>(), "", ""},
  });
}

TEST(CharacterTranslation, EbcdicTableIsAPermutationAndRoundTrips) {
  const std::string all = allBytes();
  const std::string ebcdic = runEverySplit(build<TASCIItoEBCDIC>(), all).text();
  // 256 different results from 256 different bytes mean that no two share a target, without which
  // the way back could not restore them.
  EXPECT_EQ(std::set<char>(ebcdic.begin(), ebcdic.end()).size(), 256u);

  const ChainBuilder there = [](std::unique_ptr<TFilter> tail) {
    // The outer filter receives the text first, so this converts to EBCDIC and then back before
    // the tail sees it.
    return std::make_unique<TASCIItoEBCDIC>(std::make_unique<TEBCDICtoASCII>(std::move(tail)));
  };
  const ChainBuilder back = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TEBCDICtoASCII>(std::make_unique<TASCIItoEBCDIC>(std::move(tail)));
  };
  EXPECT_EQ(runEverySplit(there, all).text(), all);
  EXPECT_EQ(runEverySplit(back, all).text(), all);
}

TEST(CharacterTranslation, Drawing) {
  // This mapping can't be undone, as many bytes share one result: 0xB4, 0xB9 and 0xC5 all give a
  // plus sign. CR and LF stay, but tab, NUL and the tilde turn into spaces. The last row takes
  // bytes at both sides of a change, such as 0xB3 to a bar and 0xB4 to a plus, or 0xF7 to a space
  // and 0xF8 to an asterisk, to catch a range that is off by one.
  runCases({
      {"double box top", build<TTranslateDrawing>(), "\xc9\xcd\xbb", "+-+"},
      {"single box", build<TTranslateDrawing>(), "\xda\xc4\xbf\r\n\xb3 \xb3\n\xc0\xc4\xd9",
       "+-+\r\n| |\n+-+"},
      {"junctions and crossings", build<TTranslateDrawing>(), "\xb4\xb9\xc3\xc5\xce\xd8", "++++++"},
      {"shades and blocks", build<TTranslateDrawing>(), "\xb0\xb1\xb2\xdb\xdc\xdf", ".xXXxx"},
      {"arrows", build<TTranslateDrawing>(), "\x18\x19\x1a\x1b", "^V><"},
      {"bullets", build<TTranslateDrawing>(), "\xf8\xf9\xfa\xfe", "****"},
      {"tilde and accented letters become spaces", build<TTranslateDrawing>(), "~\x82\xe0\xfb",
       "    "},
      {"control bytes become spaces", build<TTranslateDrawing>(), "a\0\tb\x1f"s, "a  b "},
      {"plain text stays", build<TTranslateDrawing>(), "Hello, {world}!", "Hello, {world}!"},
      {"edges of every range", build<TTranslateDrawing>(),
       "}~\x7f\xaf\xb0\xb3\xb4\xb9\xba\xbb\xc3\xc4\xc5\xcc\xcd\xce\xda\xdb\xdf\xe0\xf7\xf8\xfb"
       "\xfc\xfd\xfe\xff",
       "}   .|++|++-++-++Xx  *   * "},
  });
}

TEST(CharacterTranslation, OemAndAnsi) {
  std::string toAnsi;
  std::string toOem;
  // These expected texts come from the platform functions, converted in one call. The two full
  // rows thus prove that the filters agree with them under any cut, and the literal rows below pin
  // actual values. Both strings must be filled before the table copies them.
  appendOemToAnsi(allBytes(), toAnsi);
  appendAnsiToOem(allBytes(), toOem);
  runCases({
      {"every byte to ANSI", build<TOEMtoANSI>(), allBytes(), toAnsi},
      {"every byte to OEM", build<TANSItoOEM>(), allBytes(), toOem},
      {"accents to ANSI", build<TOEMtoANSI>(),
       "caf\x82 \x81"
       "ber\0"s,
       "caf\xe9 \xfc"
       "ber\0"s},
      {"accents to OEM", build<TANSItoOEM>(),
       "caf\xe9 \xfc"
       "ber\0"s,
       "caf\x82 \x81"
       "ber\0"s},
      {"box drawing to ANSI", build<TOEMtoANSI>(), "\xc9\xcd\xbb\r\n\xba", "+-+\r\n\xa6"},
  });
}

} // namespace
} // namespace tessik
