/*
 * Feeds whole texts to forEachLine and compares the lines its callback receives, which come
 * without their terminators.
 */
#include "engine/text_lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessik {
namespace {

TEST(ForEachLine, CutsAWholeTextAtEveryKindOfLineEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"\n\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> lines;
    // Copies each view into a string, so the comparison does not depend on how long the view stays
    // valid.
    forEachLine(c.text, [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, c.lines);
  }
}

} // namespace
} // namespace tessik
