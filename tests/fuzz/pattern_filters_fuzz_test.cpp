// Random patterns over random lines for the pattern filters: no crash, the same result whatever
// the chunking and the line limit, the lines kept and the lines removed by one pattern making up
// the input, and plain text found by the byte search exactly as RE2 finds it.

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
      "a",    "b",   "ab",    ".",    "^",        "$",    "(",   ")",     "|",   "*",     "+",
      "?",    "{2}", "{1,3}", "[ab]", "[^a]",     "\\b",  "\\w", "\\d",   "\\s", "\\x00", "\\xff",
      "(?i)", "\\",  "[",     "]",    "\xC3\xA9", "\xFF", "x*",  "(a|b)", "\\1", "\\Q",   "\\C"};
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

TEST(PatternFiltersFuzz, PlainTextIsFoundAsRE2FindsIt) {
  std::mt19937 random(7);
  for (int round = 0; round < kRounds; ++round) {
    static const std::vector<std::string> words = {"a", "ab", "ba", "aab", "\xC3\xA9", "x y"};
    const std::string literal = pick(random, words);
    TPatternOptions options = randomOptions(random);
    options.ignoreCase = false;
    const std::string input = randomLines(random);
    SCOPED_TRACE(literal + " on " + ::testing::PrintToString(input));
    for (const bool first : {false, true}) {
      const ReplaceScope scope = first ? ReplaceScope::FirstMatch : ReplaceScope::EveryMatch;
      // "(?:" ... ")" is the same pattern, but not plain text: RE2 matches it.
      const auto replaced = [&](const std::string& pattern) {
        const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
          return std::make_unique<TReplacePattern>(std::move(tail), pattern, "<\\0>", options,
                                                   scope);
        };
        return testing::runEverySplit(build, input).text();
      };
      EXPECT_EQ(replaced(literal), replaced("(?:" + literal + ")"));
    }
    const auto kept = [&](const std::string& pattern) {
      const ChainBuilder build = [&](std::unique_ptr<TFilter> tail) {
        return std::make_unique<TOnlyShowLinesMatching>(std::move(tail), pattern, options);
      };
      return testing::runEverySplit(build, input).text();
    };
    EXPECT_EQ(kept(literal), kept("(?:" + literal + ")"));
  }
}

} // namespace
} // namespace tessik
