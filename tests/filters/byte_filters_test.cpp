/*
 * Checks filters that work on single bytes: arithmetic on each byte, and keeping or dropping a
 * number of bytes at either end of an input. Small factories return a ChainBuilder that puts the
 * filter in front of whatever tail it is given. The tables hand these builders to runEverySplit,
 * so a result must not depend on where the input is cut, while runInputs sends several inputs
 * through one run to separate state kept per input from state kept per run. The last test calls
 * beginFile, write and endOfFile itself, because it needs a tail that refuses writes.
 */
#include "filters/byte_filters.h"
#include "support/chain_harness.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::ChainOutput;
using testing::randomText;
using testing::runEverySplit;
using testing::runInputs;
using testing::TRecordingOutput;

// Takes ints so that values above 127 can be listed without a narrowing error, and cuts each to
// its low byte. Appending one at a time also keeps zero bytes, at which a plain C string would
// end.
std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int value : values)
    text += static_cast<char>(value);
  return text;
}

// The lambda copies the operation and operand, since it is called after this function has
// returned, and possibly more than once. Each call makes a new filter, so no state passes from one
// chain to the next.
ChainBuilder maths(int operation, int operand) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TMathsOperation>(std::move(tail), operation, operand);
  };
}

TEST(MathsOperation, Operations) {
  struct Case {
    const char* name;
    int operation;
    int operand;
    std::string input;
    std::string expected;
  };
  // Results are kept modulo 256: 250 + 10 = 260 gives 4, 5 - 10 = -5 gives 251, and 200 * 2 = 400
  // gives 144. Shifts lose the bits that leave the byte, so 0xFF shifted by 8 is 0, but rotate
  // counts are taken modulo 8, so 9 acts as 1. An unknown operation or a negative shift count
  // leaves the byte as it was.
  const Case cases[] = {
      {"plus wraps", TMathsOperation::kPlus, 10, bytes({250, 0}), bytes({4, 10})},
      {"minus wraps", TMathsOperation::kMinus, 10, bytes({5, 20}), bytes({251, 10})},
      {"times keeps the low bits", TMathsOperation::kTimes, 2, bytes({200, 3}), bytes({144, 6})},
      {"div truncates", TMathsOperation::kDiv, 3, bytes({10, 255, 2}), bytes({3, 85, 0})},
      {"mod", TMathsOperation::kMod, 7, bytes({10, 255, 6}), bytes({3, 3, 6})},
      {"xor", TMathsOperation::kXor, 0x20, "aBc", "AbC"},
      {"and", TMathsOperation::kAnd, 0x0F, bytes({0xAB, 0x30}), bytes({0x0B, 0x00})},
      {"or", TMathsOperation::kOr, 0x80, bytes({0x01, 0xFF}), bytes({0x81, 0xFF})},
      {"not ignores the operand", TMathsOperation::kNot, 99, bytes({0, 0x0F}), bytes({255, 0xF0})},
      {"shift left discards", TMathsOperation::kShiftLeft, 1, bytes({0x81, 0x40}),
       bytes({0x02, 0x80})},
      {"shift right discards", TMathsOperation::kShiftRight, 3, bytes({0xFF, 0x07}),
       bytes({0x1F, 0x00})},
      {"rotate left", TMathsOperation::kRotateLeft, 1, bytes({128, 0x81}), bytes({1, 0x03})},
      {"rotate right", TMathsOperation::kRotateRight, 1, bytes({1, 0x81}), bytes({128, 0xC0})},
      {"rotate by 0", TMathsOperation::kRotateLeft, 0, bytes({0xA5}), bytes({0xA5})},
      {"rotate right by 7 is left by 1", TMathsOperation::kRotateRight, 7, bytes({0x81}),
       bytes({0x03})},
      {"unknown operation", 13, 5, "abc", "abc"},
      {"line ends change like any byte", TMathsOperation::kPlus, 1, "\r\n", "\x0e\x0b"},
      // Operands the editor does not offer, as a stored list may hold them.
      {"shift by 8 clears", TMathsOperation::kShiftLeft, 8, bytes({0xFF}), bytes({0})},
      {"rotate by 9 is by 1", TMathsOperation::kRotateLeft, 9, bytes({128}), bytes({1})},
      {"negative shift leaves the byte", TMathsOperation::kShiftRight, -1, bytes({0x81}),
       bytes({0x81})},
      {"negative plus", TMathsOperation::kPlus, -1, bytes({0}), bytes({255})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChainOutput result = runEverySplit(maths(c.operation, c.operand), c.input);
    EXPECT_EQ(result.text(), c.expected);
    // None of the rows divides by zero, and that is the one condition these tests expect the
    // filter to report; the unknown operation and the odd shift counts must pass silently.
    EXPECT_TRUE(result.errors.empty());
  }
}

TEST(MathsOperation, DivisionByZeroPassesTheTextAndSaysSoOncePerRun) {
  // Division and remainder both fail on a zero operand, so each needs the same guard.
  for (int operation : {TMathsOperation::kDiv, TMathsOperation::kMod}) {
    SCOPED_TRACE(operation);
    const ChainOutput whole = runEverySplit(maths(operation, 0), "abc\r\n");
    EXPECT_EQ(whole.text(), "abc\r\n");
    // The message is expected once however many writes deliver the text, so it can't be raised per
    // byte or per chunk.
    EXPECT_EQ(whole.errors,
              std::vector<std::string>{std::string(TMathsOperation::kDivisionByZero)});

    // Both inputs belong to one run. The record that the message has been given must therefore
    // outlast the first input; clearing it at the start of each input would give two errors here.
    const ChainOutput two = runInputs(maths(operation, 0), {"one", "two"});
    EXPECT_EQ(two.outputs, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(two.errors.size(), 1u);
  }
}

ChainBuilder fromStart(int amount, bool include) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TIncludeExcludeBytesFromStart>(std::move(tail), amount, include);
  };
}

// Takes the same arguments as fromStart, so that a table row can pick either end with a flag.
ChainBuilder fromEnd(int amount, bool include) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TIncludeExcludeBytesFromEnd>(std::move(tail), amount, include);
  };
}

TEST(BytesFromStartAndEnd, Table) {
  struct Case {
    const char* name;
    bool fromEnd;
    int amount;
    bool include;
    std::string input;
    std::string expected;
  };
  // Amounts count bytes, with CR and LF as one each: the last 3 of "ab\r\n" are "b\r\n". An amount
  // above the input length selects all of it, so include gives everything and exclude nothing; an
  // amount of 0 or less does the reverse. The NUL row needs the s suffix, without which the string
  // would stop at the first zero byte.
  const Case cases[] = {
      {"start include", false, 3, true, "abcdef", "abc"},
      {"start exclude", false, 3, false, "abcdef", "def"},
      {"end include", true, 2, true, "abcdef", "ef"},
      {"end exclude", true, 2, false, "abcdef", "abcd"},
      {"start include, more than the input", false, 10, true, "abc", "abc"},
      {"start exclude, more than the input", false, 10, false, "abc", ""},
      {"end include, more than the input", true, 10, true, "abc", "abc"},
      {"end exclude, more than the input", true, 10, false, "abc", ""},
      {"CR LF counts as two", false, 2, true, "\r\nx", "\r\n"},
      {"end CR LF counts as two", true, 3, true, "ab\r\n", "b\r\n"},
      {"start amount 0", false, 0, true, "abc", ""},
      {"start amount 0 exclude", false, 0, false, "abc", "abc"},
      {"end amount 0", true, 0, true, "abc", ""},
      {"end amount 0 exclude", true, 0, false, "abc", "abc"},
      {"negative amount counts as 0", true, -5, false, "abc", "abc"},
      {"NUL bytes", true, 2, true, "a\0b\0"s, "b\0"s},
      {"empty input", true, 2, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChainBuilder builder =
        c.fromEnd ? fromEnd(c.amount, c.include) : fromStart(c.amount, c.include);
    EXPECT_EQ(runEverySplit(builder, c.input).text(), c.expected);
  }
}

// The window wraps around in every way a chunking can make it.
TEST(BytesFromStartAndEnd, MatchTheReferenceForAnyAmount) {
  // A fixed seed gives the same text on every run, so a failure can be repeated.
  std::mt19937 random(13);
  const std::string input = randomText(random, 3000);
  // The amounts 2999, 3000 and 3001 straddle the requested text length, where keeping all but one
  // byte turns into keeping everything.
  for (int amount : {1, 2, 7, 100, 999, 2999, 3000, 3001, 20000}) {
    SCOPED_TRACE(amount);
    // The clamp keeps the expected values computable: with an amount of 20000, the unsigned
    // input.size() - amount would wrap to a huge offset and substr would throw.
    const std::size_t kept = std::min<std::size_t>(amount, input.size());
    EXPECT_EQ(runEverySplit(fromEnd(amount, true), input).text(),
              input.substr(input.size() - kept));
    EXPECT_EQ(runEverySplit(fromEnd(amount, false), input).text(),
              input.substr(0, input.size() - kept));
    EXPECT_EQ(runEverySplit(fromStart(amount, true), input).text(), input.substr(0, kept));
    EXPECT_EQ(runEverySplit(fromStart(amount, false), input).text(), input.substr(kept));
  }
}

TEST(BytesFromStartAndEnd, EachInputCountsAfresh) {
  EXPECT_EQ(runInputs(fromStart(2, true), {"abc", "def"}).outputs,
            (std::vector<std::string>{"ab", "de"}));
  // The last input is shorter than the amount. If bytes held back from "defg" were still there,
  // "h" would come out as "gh".
  EXPECT_EQ(runInputs(fromEnd(2, true), {"abc", "defg", "h"}).outputs,
            (std::vector<std::string>{"bc", "fg", "h"}));
  EXPECT_EQ(runInputs(fromEnd(2, false), {"abc", "defg"}).outputs,
            (std::vector<std::string>{"a", "de"}));
}

TEST(BytesFromStartAndEnd, EndOfFileIsPassedOnEvenWhenTheLastBytesFail) {
  ChainOutput result;
  std::vector<std::string> calls;
  auto tail = std::make_unique<TRecordingOutput>(result, &calls);
  // Makes the tail refuse writes from the outset, so the first attempt to pass bytes on fails.
  tail->failWritesAfter = 0;
  TIncludeExcludeBytesFromEnd last(std::move(tail), 2, true);
  last.beginFile();
  // This write succeeds in spite of the failing tail: with 2 bytes to keep, "a" is dropped and
  // "bc" is held until the end is known, so nothing has been passed on yet. The failure shows only
  // in endOfFile.
  EXPECT_TRUE(last.write("abc"));
  EXPECT_FALSE(last.endOfFile(false));
  // The tail must still hear of the end exactly once, with the false argument recorded as 0,
  // although the held bytes could not be written.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "endOfFile:0"), 1);
}

} // namespace
} // namespace tessik
