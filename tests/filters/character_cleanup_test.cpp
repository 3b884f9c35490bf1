/*
 * Checks filters that drop parts of a text: bytes outside the printable range, terminal escape
 * sequences, tags, and everything between words. Apart from the first, what happens to a byte
 * depends on what came before it, so runCases sends each row through runEverySplit to place cuts
 * inside sequences, tags and words. The last test uses runInputs to show that this state ends with
 * the input that set it.
 */
#include "filters/character_cleanup.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;

template <typename Filter> ChainBuilder build() {
  return [](std::unique_ptr<TFilter> tail) { return std::make_unique<Filter>(std::move(tail)); };
}

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

// A shared loop for all the filters here; the trace adds the row's name to a failure. It compares
// text only, so reported errors would go unnoticed.
void runCases(const ChainBuilder& builder, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(builder, c.input).text(), c.expected);
  }
}

TEST(CharacterCleanup, RemoveBinary) {
  // What stays is space to tilde plus CR and LF, so a tab goes although it is white space. The
  // literal is split after \x80 because the c would otherwise be read as a hex digit.
  runCases(build<TRemoveBinary>(), {
                                       {"tab and high byte",
                                        "a\tb\x80"
                                        "c\r\n",
                                        "abc\r\n"},
                                       {"NUL, form feed, DEL", "\0x\fy\x7fz\xff"s, "xyz"},
                                       {"printable range kept", " ~!\\", " ~!\\"},
                                       {"only binary", "\x01\x02\xfe"s, ""},
                                   });
}

TEST(CharacterCleanup, RemoveANSIcolour) {
  // After ESC and a bracket, bytes are dropped up to and including the first terminator letter; x,
  // y and z are not terminators, so "12;xyz34m" goes as a whole. If no bracket follows ESC, only
  // the ESC is dropped and the next byte passes as it is. That holds for a second ESC too, which
  // therefore starts no sequence, and "[0mT" after it stays.
  runCases(build<TRemoveANSIcolour>(),
           {
               {"colour on and off", "\x1b[1;31mRed\x1b[0m", "Red"},
               {"ESC without bracket keeps the byte", "\x1bx", "x"},
               {"every terminator ends a sequence",
                "\x1b[2Ja\x1b[1Ab\x1b[3Bc\x1b[Cd\x1b[De\x1b[1;1Hf\x1b[Kg\x1b[6Rh\x1b[2;3fi"
                "\x1b[?7hj\x1b[?7lk\x1b[0pl\x1b[sm\x1b[un",
                "abcdefghijklmn"},
               {"digits and other letters stay inside", "\x1b[12;xyz34mT", "T"},
               {"ESC ESC drops the first", "\x1b\x1b[0mT", "\x1b[0mT"},
               {"line ends inside a sequence are dropped", "a\x1b[1\r\n;2mb\n", "ab\n"},
               {"unterminated sequence removes the rest", "ok\x1b[12;34", "ok"},
               {"ESC at the end", "text\x1b", "text"},
           });
}

TEST(CharacterCleanup, RemoveHTML) {
  // Openings are not counted: in "a<<b>c>d" the second one is dropped as tag content, the first
  // closing bracket ends the tag, and "c>d" is kept as plain text.
  runCases(build<TRemoveHTML>(), {
                                     {"tags", "a<b>c</b>d", "acd"},
                                     {"unclosed tag removes the rest", "keep<not this", "keep"},
                                     {"tag across lines", "x<a\r\nhref='y'>z\r\n", "xz\r\n"},
                                     {"entities stay", "&amp;<i>&lt;</i>", "&amp;&lt;"},
                                     {"lone closing bracket stays", "a>b", "a>b"},
                                     {"nested opening", "a<<b>c>d", "ac>d"},
                                     {"empty tag", "<>", ""},
                                 });
}

TEST(CharacterCleanup, TextToWordList) {
  // A word starts at a letter and runs on over letters, digits, hyphens and underscores, so "2day"
  // gives "day" but "b-2-" stays whole. The line end is written when a separator ends the word,
  // not when the next one starts: "one two" has none after "two", and the "!" after "2day" adds
  // one.
  runCases(
      build<TTextToWordList>(),
      {
          {"words, hyphen and digits", "Hello, wide-world 2day!", "Hello\r\nwide-world\r\nday\r\n"},
          {"no line end after a last word", "one two", "one\r\ntwo"},
          {"word chars inside words", "a_1 b-2-", "a_1\r\nb-2-"},
          {"leading hyphen and digits are dropped", "-x 12 _y", "x\r\ny"},
          {"accented letters of the code page", "caf\xe9 \xc9t\xe9", "caf\xe9\r\n\xc9t\xe9"},
          {"sharp s has no case and is not a letter",
           "\xdf"
           "a\xdf"
           "b",
           "a\r\nb"},
          {"line ends separate words", "a\r\nb\nc", "a\r\nb\r\nc"},
          {"nothing but separators", " ,;\r\n", ""},
      });
}

TEST(CharacterCleanup, StateIsResetForEachInput) {
  // The first input ends inside a tag. If that carried over, "c>" would be swallowed and only "d"
  // would be left.
  EXPECT_EQ(testing::runInputs(build<TRemoveHTML>(), {"a<b", "c>d"}).outputs,
            (std::vector<std::string>{"a", "c>d"}));
  EXPECT_EQ(testing::runInputs(build<TRemoveANSIcolour>(), {"a\x1b[1", "2mb"}).outputs,
            (std::vector<std::string>{"a", "2mb"}));
  // A hyphen is kept inside a word but can't start one, so the lost hyphen proves that the word
  // "ab" was closed between the inputs.
  EXPECT_EQ(testing::runInputs(build<TTextToWordList>(), {"ab", "-c"}).outputs,
            (std::vector<std::string>{"ab", "c"}));
}

} // namespace
} // namespace tessik
