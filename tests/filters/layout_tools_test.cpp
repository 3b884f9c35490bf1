// Tabs, spaces to tabs and word wrap against the standard tools that do the same job: expand,
// unexpand and fold -s, on seeded random text.

#include "engine/utf8.h"
#include "filters/tab_filters.h"
#include "filters/word_wrap.h"
#include "support/chain_harness.h"
#include "support/standard_tool.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::haveTool;
using testing::runEverySplit;
using testing::ToolRunner;

template <class Filter> testing::ChainBuilder chainOf(int width, TTextMode mode) {
  return [width, mode](std::unique_ptr<TFilter> tail) {
    return std::make_unique<Filter>(std::move(tail), width, mode);
  };
}

std::string randomText(std::mt19937& random, std::string_view alphabet, std::size_t size) {
  std::string text(size, ' ');
  for (char& c : text)
    c = alphabet[random() % alphabet.size()];
  return text;
}

TEST(LayoutTools, TabsToSpacesIsExpand) {
  if (!haveTool("expand"))
    GTEST_SKIP() << "expand (coreutils) is not installed";
  ToolRunner tools;
  std::mt19937 random(31);
  for (int n = 0; n < 40; ++n) {
    const int width = 1 + static_cast<int>(random() % 12);
    const std::string input = randomText(random, "abcdef  \t\t\b\n", 1 + random() % 600);
    SCOPED_TRACE(::testing::PrintToString(input) + " at " + std::to_string(width));
    const auto expected = tools.run("expand -t " + std::to_string(width), input);
    ASSERT_TRUE(expected);
    for (TTextMode mode : {TTextMode::Windows, TTextMode::Unix})
      EXPECT_EQ(runEverySplit(chainOf<TTabsToSpaces>(width, mode), input).text(), *expected);
  }
}

// Whatever the blocks become, every character keeps its column: expand of the result is expand
// of the text.
TEST(LayoutTools, SpacesToTabsKeepsWhatExpandShows) {
  if (!haveTool("expand"))
    GTEST_SKIP() << "expand (coreutils) is not installed";
  ToolRunner tools;
  std::mt19937 random(32);
  for (int n = 0; n < 40; ++n) {
    const int width = 1 + static_cast<int>(random() % 12);
    const std::string input = randomText(random, "ab     \t\b\n", 1 + random() % 600);
    SCOPED_TRACE(::testing::PrintToString(input) + " at " + std::to_string(width));
    const std::string expand = "expand -t " + std::to_string(width);
    const auto expected = tools.run(expand, input);
    for (TTextMode mode : {TTextMode::Windows, TTextMode::Unix}) {
      const std::string tabbed = runEverySplit(chainOf<TSpacesToTabs>(width, mode), input).text();
      EXPECT_EQ(tools.run(expand, tabbed), expected);
    }
  }
}

// fold -s counts bytes, so characters beyond ASCII (each one column here) stand for an 'X' in
// what fold is given, and in what the wrap wrote.
std::string withPlaceholders(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::decode(text, i);
    out += step.length == 1 ? text[i] : 'X';
    i += step.length;
  }
  return out;
}

TEST(LayoutTools, WordWrapIsFoldAtBlanks) {
  if (!haveTool("fold"))
    GTEST_SKIP() << "fold (coreutils) is not installed";
  ToolRunner tools;
  std::mt19937 random(33);
  const std::vector<std::string> pieces = {"a",  "b",  "c", "d", " ", " ", "  ",
                                           "\n", "\b", "é", "Ж", "ß", "ŵ"};
  for (int n = 0; n < 60; ++n) {
    const int width = 1 + static_cast<int>(random() % 16);
    std::string input;
    for (std::size_t size = random() % 200; input.size() < size;)
      input += pieces[random() % (n % 2 == 0 ? 9 : pieces.size())];
    SCOPED_TRACE(::testing::PrintToString(input) + " at " + std::to_string(width));
    const auto expected = tools.run("fold -s -w " + std::to_string(width), withPlaceholders(input));
    ASSERT_TRUE(expected);
    const std::string wrapped =
        runEverySplit(chainOf<TWordWrap>(width, TTextMode::Unix), input).text();
    EXPECT_EQ(withPlaceholders(wrapped), *expected);
  }
}

} // namespace
} // namespace tessik
