/*
 * Checks the search filter against fixed cases, a very long search text, input and write failures,
 * and a slow model of the matching rules fed with random text. The filter holds back bytes that
 * may still become a match, so the table and the random test use runEverySplit to cut the input at
 * every offset and put the cut inside a held candidate too. The remaining tests look at what
 * happens to held bytes when an input ends or the next filter refuses them. A change to the
 * matching rules has to be made in both the filter and reference().
 */
#include "engine/char_classes.h"
#include "filters/search_and_replace.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;

// The returned builder owns copies of both texts and hands them on unchanged, so it can build any
// number of chains, as running one input under many splits needs.
ChainBuilder searchChain(std::string search, std::string replace, bool matchCase,
                         bool wholeWordsOnly) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TSearchAndReplace>(std::move(tail), search, replace, matchCase,
                                               wholeWordsOnly);
  };
}

// The texts are std::string rather than char pointers because some rows contain NUL bytes, written
// with the s suffix.
struct SearchCase {
  const char* name;
  std::string search;
  std::string replace;
  bool matchCase;
  bool wholeWordsOnly;
  std::string input;
  std::string expected;
};

TEST(SearchAndReplace, Table) {
  // After a mismatch the only other start tried is one byte later. In "aaab" the held "aa" fails
  // on the third a, one a is released and the rest completes "aab". In "ababac" the held "aba"
  // fails on b, and "ba" is no start of "abac", so all of it is released and the later occurrence
  // is passed over. In whole-word rows only word characters next to a match block it: "--" matches
  // in "---" and leaves one dash.
  const SearchCase cases[] = {
      // Case
      {"any case", "cat", "dog", false, false, "Cat CAT concat", "dog dog condog"},
      {"matching case", "cat", "dog", true, false, "Cat CAT concat", "Cat CAT condog"},
      {"search text in any case", "CaT", "x", false, false, "cAt", "x"},
      {"accented letters fold", "\xE9t\xE9", "summer", false, false, "\xC9T\xC9!", "summer!"},
      {"sharp s folds to itself", "\xDF", "ss", false, false, "\xDF", "ss"},
      {"replacement keeps its case", "a", "Bb", false, false, "aA", "BbBb"},
      // Candidates after a mismatch
      {"aab in aaab", "aab", "X", true, false, "aaab", "aX"},
      {"abac in ababac is not found", "abac", "X", true, false, "ababac", "ababac"},
      {"long run of the first byte", "aab", "X", true, false, "aaaaab", "aaaX"},
      {"overlapping occurrences", "aa", "X", true, false, "aaaaa", "XXa"},
      {"replacement is not searched again", "cat", "concatenate", false, false, "catcat",
       "concatenateconcatenate"},
      {"partial match at the end", "cat", "dog", false, false, "the ca", "the ca"},
      {"line ends and NUL in the search", "\r\n\0"s, "|", true, false, "a\r\n\0b\r\n"s, "a|b\r\n"},
      {"empty replacement", "ab", "", true, false, "xabyab", "xy"},
      {"one-byte search", "a", "bb", true, false, "banana", "bbbnbbnbb"},
      // Whole words
      {"whole words", "cat", "dog", false, true, "Cat CAT concat", "dog dog concat"},
      {"whole word at the end", "cat", "dog", false, true, "the cat", "the dog"},
      {"whole word at the start", "cat", "dog", false, true, "cat!", "dog!"},
      {"whole word alone", "cat", "dog", false, true, "cat", "dog"},
      {"part of a longer word", "cat", "dog", false, true, "cats", "cats"},
      {"underscore is a word character", "cat", "dog", false, true, "_cat cat_", "_cat cat_"},
      {"digits are word characters", "cat", "dog", false, true, "1cat cat2", "1cat cat2"},
      {"between dashes", "cat", "dog", false, true, "-cat-", "-dog-"},
      {"accented neighbours are letters", "cat", "dog", false, true,
       "\xE9"
       "cat cat\xE9",
       "\xE9"
       "cat cat\xE9"},
      {"whole words in a row", "cat", "dog", false, true, "cat cat\ncat", "dog dog\ndog"},
      {"whole word after a failed one", "cat", "dog", true, true, "catcat cat", "catcat dog"},
      {"whole word partial at the end", "cat", "dog", false, true, "the ca", "the ca"},
      {"aab whole word in aaab", "aab", "X", true, true, "aaab", "aaab"},
      {"non-word search text", "--", "+", true, true, "a --- b -- c", "a +- b + c"},
      {"occurrences back to back", "-", "+", true, true, " --", " ++"},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        runEverySplit(searchChain(c.search, c.replace, c.matchCase, c.wholeWordsOnly), c.input)
            .text(),
        c.expected);
  }
}

TEST(SearchAndReplace, LongSearchTextOverALongRun) {
  // Every byte keeps all but one held byte as the candidate: this must stay linear.
  const std::string search = std::string(4999, 'a') + "b";
  const std::string input(10000, 'a');
  for (bool wholeWords : {false, true}) {
    SCOPED_TRACE(wholeWords);
    EXPECT_EQ(runEverySplit(searchChain(search, "X", false, wholeWords), input).text(), input);
    // The 10001 bytes end in 4999 times a and one b, which match and leave 5001 times a. As a
    // whole word nothing matches, because another a stands before the only possible start.
    EXPECT_EQ(testing::runWhole(searchChain(search, "X", true, wholeWords), input + "b").text(),
              wholeWords ? input + "b" : std::string(5001, 'a') + "X");
  }
}

// Joined, the two inputs would read "cat". The held c must come out at the end of its own input
// and the next one must start with no candidate.
TEST(SearchAndReplace, CandidateDoesNotCarryIntoTheNextInput) {
  EXPECT_EQ(testing::runInputs(searchChain("cat", "dog", false, false), {"c", "at"}).outputs,
            (std::vector<std::string>{"c", "at"}));
  // The start of each input is a word boundary, whatever ended the input before.
  EXPECT_EQ(testing::runInputs(searchChain("cat", "dog", false, true), {"x", "cat"}).outputs,
            (std::vector<std::string>{"x", "dog"}));
}

TEST(SearchAndReplace, FailedFlushOfTheHeldCandidateStillEndsTheInput) {
  for (bool wholeWords : {false, true}) {
    SCOPED_TRACE(wholeWords);
    testing::ChainOutput result;
    std::vector<std::string> calls;
    auto tail = std::make_unique<testing::TRecordingOutput>(result, &calls);
    // The limit counts bytes: "the " uses up all four, so the held "ca" is the first write to
    // fail. Nothing is wrong until then, which is why write() still succeeds and only endOfFile()
    // reports the failure. The end must still reach the tail after the failed write.
    tail->failWritesAfter = 4;
    auto head = searchChain("cat", "dog", false, wholeWords)(std::move(tail));
    head->beginFile();
    EXPECT_TRUE(head->write("the ca"));
    EXPECT_FALSE(head->endOfFile(false));
    EXPECT_EQ(calls, (std::vector<std::string>{"beginFile", "write:4", "write:2", "endOfFile:0"}));
  }
}

// The matching rules step by step, with the candidate checked again byte by byte after every
// mismatch: slow, but plainly right. The scanning filter must agree with it everywhere.
std::string reference(std::string search, std::string_view replace, bool matchCase,
                      bool wholeWordsOnly, std::string_view input) {
  // Both sides of a comparison go through this, the search text once up front and the input byte
  // by byte.
  auto fold = [&](char c) {
    return matchCase ? c : static_cast<char>(upperOf(static_cast<unsigned char>(c)));
  };
  auto isWord = [](char c) { return charClasses().isWordChar(static_cast<unsigned char>(c)); };
  for (char& c : search)
    c = fold(c);
  // The candidate is held as it was read, not folded, so text that turns out not to match comes
  // out in its own case.
  std::string out, held;
  // Starting from NUL lets the first byte of the input begin a whole word.
  char previous = 0;
  // Gives up the current start of a non-empty candidate. It releases one byte, then keeps the rest
  // only if that is still a start of the search text.
  auto shift = [&] {
    // A start one byte later would follow a word character and so could not be a whole word, hence
    // the entire candidate goes out at once.
    if (wholeWordsOnly && isWord(held[0])) {
      out += held;
      held.clear();
      return;
    }
    out += held[0];
    held.erase(0, 1);
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (fold(held[i]) != search[i]) {
        out += held;
        held.clear();
        return;
      }
    }
  };
  // The index moves only when a byte is consumed. After shift() the same byte is tried again
  // against the shorter or empty candidate, and the loop still ends because each shift() releases
  // at least one held byte.
  for (std::size_t i = 0; i < input.size();) {
    const char c = input[i];
    const char f = fold(c);
    if (!wholeWordsOnly) {
      if (f == search[held.size()]) {
        held += c;
        if (held.size() == search.size()) {
          out += replace;
          held.clear();
        }
        ++i;
      } else if (!held.empty()) {
        shift();
      } else {
        out += c;
        ++i;
      }
      continue;
    }
    if (held.empty()) {
      if (f != search[0] || isWord(previous))
        out += c;
      else
        held += c;
      // Holds the last consumed byte, also while a candidate grows. With "-" as search text, " --"
      // becomes " ++" because the second dash finds a dash before it, not a word character.
      previous = f;
      ++i;
    } else if (held.size() == search.size()) {
      // A complete whole-word candidate waits for the byte after it, which decides but is not
      // consumed: "cats" releases "cat" and then handles the s as usual.
      if (isWord(f)) {
        shift();
      } else {
        out += replace;
        held.clear();
      }
    } else if (f != search[held.size()]) {
      shift();
    } else {
      held += c;
      previous = f;
      ++i;
    }
  }
  // The end of the input is a word boundary too, so a complete candidate still waiting here is a
  // match, while a partial one goes out as it is.
  if (wholeWordsOnly && held.size() == search.size())
    out += replace;
  else
    out += held;
  return out;
}

TEST(SearchAndReplace, AgreesWithTheStepByStepRulesOnRandomText) {
  std::mt19937 random(5);
  // Few characters, with letters in both cases and both kinds of word boundary, make matches and
  // near matches frequent in short texts.
  const char alphabet[] = {'a', 'A', 'b', ' ', '-', '\xE9', '\xC9', '_'};
  // The maximum comes first. The search text is asked for with a minimum of 1, since the model
  // takes a candidate as complete when it is as long as the search text.
  auto randomText = [&](std::size_t maxLength, std::size_t minLength) {
    std::string text(minLength + random() % (maxLength - minLength + 1), ' ');
    for (char& c : text)
      c = alphabet[random() % std::size(alphabet)];
    return text;
  };
  for (int n = 0; n < 400; ++n) {
    const std::string search = randomText(4, 1);
    const std::string input = randomText(60, 0);
    // The two flags run through their four combinations every four rounds, so each gets 100 of the
    // 400 texts.
    const bool matchCase = n % 2 == 0;
    const bool wholeWords = n % 4 >= 2;
    SCOPED_TRACE(::testing::PrintToString(search) + " in " + ::testing::PrintToString(input));
    EXPECT_EQ(runEverySplit(searchChain(search, "<>", matchCase, wholeWords), input).text(),
              reference(search, "<>", matchCase, wholeWords, input));
  }
}

} // namespace
} // namespace tessik
