// Random patterns over random lines for the pattern filters: no crash, the same result whatever
// the chunking and the line limit, the lines kept and the lines removed by one pattern making up
// the input, and searches over whole runs of lines finding what a search of each line finds.

#include "filters/regex_filters.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using testing::ChainBuilder;

constexpr int kRounds = 300;

std::string pick(std::mt19937& random, const std::vector<std::string>& pool) {
  return pool[random() % pool.size()];
}

// Pieces of patterns, some that do not compile together, and raw bytes.
std::string randomPattern(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "a",     "b",     "ab",   ".",     "^",    "$",     "(",        ")",    "|",   "*",
      "+",     "?",     "{2}",  "{1,3}", "[ab]", "[^a]",  "\\b",      "\\w",  "\\d", "\\s",
      "\\x00", "\\xff", "(?i)", "\\",    "[",    "]",     "\xC3\xA9", "\xFF", "x*",  "(a|b)",
      "\\1",   "\\Q",   "\\C",  "\\B",   "(^$)", "[^a]*", "(?:$)"};
  std::string pattern;
  const int count = 1 + static_cast<int>(random() % 6);
  for (int i = 0; i < count; ++i)
    pattern += pick(random, pieces);
  return pattern;
}

std::string randomLines(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "a", "b", "ab", " ", "\t", "x", "\r", "\n", "\r\n", "\0", "\xC3\xA9", "\xFF", "aaaa", "_"};
  std::string text;
  const int count = static_cast<int>(random() % 60);
  for (int i = 0; i < count; ++i)
    text += pick(random, pieces);
  return text;
}

std::string randomReplacement(std::mt19937& random) {
  static const std::vector<std::string> pieces = {"-",    "\\0", "\\1", "$1",  "${2}", "\\n",
                                                  "\\\\", "$$",  "$",   "\\q", "\\"};
  std::string text;
  const int count = static_cast<int>(random() % 4);
  for (int i = 0; i < count; ++i)
    text += pick(random, pieces);
  return text;
}

TPatternOptions randomOptions(std::mt19937& random) {
  return {.ignoreCase = random() % 2 == 0,
          .wholeLine = random() % 4 == 0,
          .encoding = random() % 2 == 0 ? TextEncoding::Utf8 : TextEncoding::Windows1252};
}

TEST(PatternFiltersFuzz, ReplacingIsTheSameWhateverTheChunking) {
  std::mt19937 random(20261224);
  for (int round = 0; round < kRounds; ++round) {
    const std::string pattern = randomPattern(random);
    const std::string replacement = randomReplacement(random);
    const TPatternOptions options = randomOptions(random);
    const ReplaceScope scope =
        random() % 2 == 0 ? ReplaceScope::EveryMatch : ReplaceScope::FirstMatch;
    const std::size_t limit =
        random() % 3 == 0 ? 1 + random() % 8 : TBoundedLines::kDefaultLineLimit;
    const std::string input = randomLines(random);
    SCOPED_TRACE(pattern + " / " + replacement + " on " + ::testing::PrintToString(input));
    const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TReplacePattern>(std::move(tail), pattern, replacement, options,
                                               scope, limit);
    };
    testing::runEverySplit(build, input);
  }
}

TEST(PatternFiltersFuzz, KeptAndRemovedLinesMakeUpTheInput) {
  std::mt19937 random(1225);
  for (int round = 0; round < kRounds; ++round) {
    const std::string pattern = randomPattern(random);
    const TPatternOptions options = randomOptions(random);
    const std::string input = randomLines(random);
    SCOPED_TRACE(pattern + " on " + ::testing::PrintToString(input));
    const ChainBuilder keep = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TOnlyShowLinesMatching>(std::move(tail), pattern, options);
    };
    const ChainBuilder drop = [&](std::unique_ptr<TFilter> tail) {
      return std::make_unique<TRemoveLinesMatching>(std::move(tail), pattern, options);
    };
    const std::string matching = testing::runEverySplit(keep, input).text();
    const std::string others = testing::runEverySplit(drop, input).text();
    EXPECT_EQ(matching.size() + others.size(),
              patternError(pattern, options).empty() ? input.size() : 2 * input.size());
  }
}

// The same pattern three ways: searched over whole runs of lines (the byte search for plain text,
// RE2 with line anchors otherwise), and line by line ("\\Q\\E", an empty quote, keeps a pattern
// from being searched over runs and changes nothing else).
TEST(PatternFiltersFuzz, SearchingRunsOfLinesFindsWhatEachLineAloneDoes) {
  std::mt19937 random(7);
  for (int round = 0; round < kRounds; ++round) {
    static const std::vector<std::string> words = {"a", "ab", "ba", "aab", "\xC3\xA9", "x y"};
    const bool plain = round % 2 == 0;
    const std::string pattern = plain ? pick(random, words) : randomPattern(random);
    TPatternOptions options = randomOptions(random);
    if (plain)
      options.ignoreCase = false;
    // (Not after a quote that is still open: the empty quote would become quoted text.)
    const std::string lineByLine = pattern + "\\Q\\E";
    if (pattern.find("\\Q") != std::string::npos || !patternError(pattern, options).empty() ||
        !patternError(lineByLine, options).empty())
      continue;
    const std::string input = randomLines(random);
    SCOPED_TRACE(pattern + " on " + ::testing::PrintToString(input));
    for (const bool first : {false, true}) {
      const ReplaceScope scope = first ? ReplaceScope::FirstMatch : ReplaceScope::EveryMatch;
      const auto replaced = [&](const std::string& p) {
        const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
          return std::make_unique<TReplacePattern>(std::move(tail), p, "<\\0>", options, scope);
        };
        return testing::runEverySplit(build, input).text();
      };
      EXPECT_EQ(replaced(pattern), replaced(lineByLine));
    }
    const auto kept = [&](const std::string& p) {
      const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
        return std::make_unique<TOnlyShowLinesMatching>(std::move(tail), p, options);
      };
      return testing::runEverySplit(build, input).text();
    };
    EXPECT_EQ(kept(pattern), kept(lineByLine));
    if (plain) {
      EXPECT_EQ(kept(pattern), kept("(?:" + pattern + ")"));
    }
  }
}

} // namespace
} // namespace tessik
