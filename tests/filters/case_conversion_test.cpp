#include "filters/case_conversion.h"
#include "platform/random.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;
using testing::runInputs;

// Fits any filter whose constructor needs only the tail.
template <class Filter> ChainBuilder caseChain() {
  return [](std::unique_ptr<TFilter> tail) { return std::make_unique<Filter>(std::move(tail)); };
}

struct CaseCase {
  const char* name;
  ChainBuilder chain;
  std::string input;
  std::string expected;
};

TEST(CaseConversion, Table) {
  const ChainBuilder lower = caseChain<TConvertToLowerCase>();
  const ChainBuilder upper = caseChain<TConvertToUpperCase>();
  const ChainBuilder toggle = caseChain<TConvertToToggleCase>();
  const ChainBuilder title = caseChain<TConvertToTitleCase>();
  const ChainBuilder sentence = caseChain<TConvertToSentenceCase>();
  const CaseCase cases[] = {
      // Lower and upper case follow the code page, not just 'a'..'z'
      {"lower", lower, "Hello WORLD 42_\0"s, "hello world 42_\0"s},
      {"lower accented", lower, "\xC9T\xC9 \x8A\x9F", "\xE9t\xE9 \x9A\xFF"},
      {"upper", upper, "Hello world!", "HELLO WORLD!"},
      {"upper accented", upper, "\xE9t\xE9 \x9C\xFF", "\xC9T\xC9 \x8C\x9F"},
      {"upper leaves the sharp s", upper,
       "stra\xDF"
       "e",
       "STRA\xDF"
       "E"},
      {"upper leaves the division sign", upper, "\xF7\xB5", "\xF7\xB5"},
      // Toggle case
      {"toggle", toggle, "aB1", "Ab1"},
      {"toggle accented", toggle, "\xE9\xC9\xDF", "\xC9\xE9\xDF"},
      // Title case
      {"title", title, "hello WORLD, it's 3rd", "Hello World, It's 3rd"},
      {"title word chars", title, "snake_case x2y _under", "Snake_case X2y _Under"},
      {"title accented", title, "\xE9T\xC9 \xC9t\xE9", "\xC9t\xE9 \xC9t\xE9"},
      {"title over line ends", title, "ONE\r\ntwo\nthree", "One\r\nTwo\nThree"},
      // Words by Unicode's word boundaries over the code page's characters
      {"title ordinals stay", title, "1st 22nd 3RD 101ST", "1st 22nd 3rd 101st"},
      {"title an undefined byte joins its word", title,
       "ab\x81"
       "cd \xC3\x81"
       "BC",
       "Ab\x81"
       "cd \xC3\x81"
       "bc"},
      {"title sharp s inside a word", title,
       "STRA\xDF"
       "E",
       "Stra\xDF"
       "e"},
      {"title abbreviations are one word", title, "e.g. U.S.A.", "E.g. U.s.a."},
      {"title a hyphen parts words", title, "co-op", "Co-Op"},
      {"title a quote before a word", title, "'twas \x93quoted\x94", "'Twas \x93Quoted\x94"},
      {"title decimals", title, "3.14abc v2.0", "3.14abc V2.0"},
      // Sentence case
      {"sentence", sentence, "first. second? (third", "First. Second? (Third"},
      {"sentence keeps case inside", sentence, "ONE. two", "ONE. Two"},
      {"sentence apostrophe breaks", sentence, "I don't", "I don'T"},
      {"sentence breaks", sentence, "a!b\"c:d<e f", "A!B\"C:D<E f"},
      {"sentence waits for a letter", sentence, "  42 - \xE9t\xE9", "  42 - \xC9t\xE9"},
      {"sentence line end is no break", sentence, "one\ntwo", "One\ntwo"},
  };
  for (const CaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(c.chain, c.input).text(), c.expected);
  }
}

// Without a reset, "cd" would continue the word "ab" and stay in lower case, and "c d" would
// continue the earlier sentence.
TEST(CaseConversion, WordAndSentenceStartAgainForEachInput) {
  EXPECT_EQ(runInputs(caseChain<TConvertToTitleCase>(), {"ab", "cd"}).outputs,
            (std::vector<std::string>{"Ab", "Cd"}));
  EXPECT_EQ(runInputs(caseChain<TConvertToSentenceCase>(), {"a b", "c d"}).outputs,
            (std::vector<std::string>{"A b", "C d"}));
}

TEST(CaseConversion, RandomCaseDrawsOnceForEveryByte) {
  // One draw per byte, letter or not: the result is fixed by the seed, whatever the chunking.
  const std::string input = "abcDEF 123 \xE9\xC9 the quick brown fox JUMPS";
  std::string expected;
  std::uint32_t seed = 1234;
  for (char c : input) {
    seed = TProgramRandom::nextSeed(seed);
    const bool toUpper = TProgramRandom::scale(seed, 1000) >= 500;
    expected += static_cast<char>(toUpper ? upperOf(static_cast<unsigned char>(c))
                                          : lowerOf(static_cast<unsigned char>(c)));
  }
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    testing::ChainOutput target;
    TConvertToRandomCase filter(std::make_unique<testing::TRecordingOutput>(target));
    filter.beginFile();
    TProgramRandom::setSeed(1234);
    filter.write(std::string_view(input).substr(0, cut));
    filter.write(std::string_view(input).substr(cut));
    filter.endOfFile(false);
    ASSERT_EQ(target.text(), expected) << "cut at " << cut;
  }
  EXPECT_NE(expected, input);
}

TEST(CaseConversion, RandomCaseIsSeededOncePerRun) {
  // The seed is set at beginRun, which is forwarded; the inputs of one run go on drawing from the
  // same sequence instead of starting it again.
  testing::ChainOutput result;
  std::vector<std::string> calls;
  TConvertToRandomCase filter(std::make_unique<testing::TRecordingOutput>(result, &calls));
  TProgramRandom::setSeed(1);
  filter.beginRun();
  // Read after beginRun, which sets the seed, and before any write draws from it. Read earlier, it
  // would be the 1 set above and the expected text would follow another sequence.
  std::uint32_t seed = TProgramRandom::seed();
  const std::string first = "abcdefghijklmnop", second = "qrstuvwxyz";
  for (const std::string& input : {first, second}) {
    filter.beginFile();
    filter.write(input);
    filter.endOfFile(false);
  }
  std::string expected;
  // Both inputs are treated as one text: the 16 letters of the first use draws 1 to 16, so the "q"
  // of the second is decided by draw 17.
  for (char c : first + second) {
    seed = TProgramRandom::nextSeed(seed);
    expected += static_cast<char>(TProgramRandom::scale(seed, 1000) >= 500
                                      ? upperOf(static_cast<unsigned char>(c))
                                      : lowerOf(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(result.text(), expected);
  // Shows that beginRun reaches the next filter, ahead of any other call.
  EXPECT_EQ(calls.front(), "beginRun");
}

TEST(CaseConversion, RandomCaseOnlyChangesCase) {
  const std::string input(2000, 'q');
  const std::string output = testing::runWhole(caseChain<TConvertToRandomCase>(), input).text();
  ASSERT_EQ(output.size(), input.size());
  const auto uppers = std::count(output.begin(), output.end(), 'Q');
  // Together the two counts must cover the whole output, so no byte other than q or Q can appear.
  EXPECT_EQ(uppers + std::count(output.begin(), output.end(), 'q'), 2000);
  // At even odds about 1000 of the 2000 letters turn upper case, with a standard deviation near
  // 22. Limits 200 away on each side therefore practically never fail by chance, yet catch a
  // lopsided choice.
  EXPECT_GT(uppers, 800);
  EXPECT_LT(uppers, 1200);
}

} // namespace
} // namespace tessik
