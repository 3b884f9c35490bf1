/*
 * Checks the filter that replaces each byte by a text of its own, given as a map of 256 entries in
 * the escape format. The cases start from a map that changes nothing and overwrite a few entries,
 * and they run cut at every offset. The last test looks at the decoded replacements directly,
 * since their length is limited.
 */
#include "engine/escape_text.h"
#include "filters/user_defined.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;

using Map = std::array<std::string, 256>;

// Every byte to itself, in the escape format, as a fresh map entry holds it.
Map identityMap() {
  Map map;
  for (int c = 0; c < 256; ++c)
    map[c] = escapeText(std::string(1, static_cast<char>(c)));
  return map;
}

ChainBuilder build(const Map& map) {
  return [map](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TUserDefined>(std::move(tail), map);
  };
}

TEST(UserDefined, Maps) {
  struct Case {
    const char* name;
    std::vector<std::pair<unsigned char, std::string>> entries; // changes to the identity map
    std::string input;
    std::string expected;
  };
  // Escapes are decimal: \032 is a blank, and \013\010 is CR LF. Entries replace the map text as
  // they stand, so a literal backslash has to be doubled.
  const Case cases[] = {
      {"delete and double", {{'a', ""}, {'b', "bb"}}, "abc", "bbc"},
      {"identity", {}, "any\0\xff\r\n"s, "any\0\xff\r\n"s},
      {"single-byte swap", {{'a', "b"}, {'b', "a"}}, "abba", "baab"},
      {"tab to four blanks", {{'\t', "\\032\\032\\032\\032"}}, "a\tb", "a    b"},
      {"escapes decode to control bytes", {{'x', "\\013\\010"}}, "1x2", "1\r\n2"},
      {"NUL maps like any byte", {{0, "<nul>"}}, "a\0b"s, "a<nul>b"},
      {"byte to NUL", {{'z', "\\000"}}, "zz", "\0\0"s},
      {"doubled backslash is one backslash", {{'/', "\\\\"}}, "a/b", "a\\b"},
      {"everything deleted", {{'a', ""}, {'\n', ""}}, "aa\na", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map map = identityMap();
    for (const auto& [byte, text] : c.entries)
      map[byte] = text;
    EXPECT_EQ(runEverySplit(build(map), c.input).text(), c.expected);
  }
}

TEST(UserDefined, AnEmptyMapDeletesEverything) {
  EXPECT_EQ(runEverySplit(build(Map{}), "abc\r\n").text(), "");
}

TEST(UserDefined, ReplacementsKeepTheirFirst255Bytes) {
  Map map = identityMap();
  map['a'] = std::string(300, 'x');
  map['b'] = std::string(100, '\\') + "\\"; // 50 backslashes and a lone one at the end
  // This filter is only asked for its decoded texts and gets no data, so it needs no tail. The 101
  // backslashes decode to 50 from the pairs plus the lone last one, 51 in all.
  TUserDefined filter(nullptr, map);
  EXPECT_EQ(filter.replacementOf('a'), std::string(255, 'x'));
  EXPECT_EQ(filter.replacementOf('b'), std::string(51, '\\'));
  EXPECT_EQ(runEverySplit(build(map), "ab").text(), std::string(255, 'x') + std::string(51, '\\'));
}

} // namespace
} // namespace tessik
