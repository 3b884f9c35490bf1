#include "engine/byte_scan.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace tessik {
namespace {

using namespace std::string_literals;

// The plain byte-by-byte answer.
const char* firstOf(const char* p, const char* end, char a, char b) {
  // The bound is tested first, so the byte at end is never read.
  while (p < end && *p != a && *p != b)
    ++p;
  return p;
}

// Both forms, checked against each other and against the plain answer.
void expectFound(const std::string& text, std::size_t start, std::size_t stop) {
  const char* p = text.data() + start;
  const char* end = text.data() + stop;
  const char* expected = firstOf(p, end, '\r', '\n');
  EXPECT_EQ((findAny<'\r', '\n'>(p, end)), expected);
  EXPECT_EQ((findAny<'\n', '\r'>(p, end)), expected);
  EXPECT_EQ(findEither(p, end, '\r', '\n'), expected);
  EXPECT_EQ(findEither(p, end, '\n', '\r'), expected);
}

// Filler bytes next to the wanted ones (one bit apart, high bit set) must never be taken for them.
const std::string kFillers = "\x0b\x0c\x0e\x8a\x8d\xff\x80 x\t\0"s;

#if defined(TESSIK_WIDE_SCAN)
TEST(ByteScan, TheWideSearchIsTakenWhereTheProcessorHasIt) {
  EXPECT_EQ(byte_scan_detail::hasAvx2(), __builtin_cpu_supports("avx2") != 0);
}
#endif

TEST(ByteScan, EveryPositionEveryStartBothBytes) {
  for (char wanted : {'\r', '\n'}) {
    for (char filler : kFillers) {
      for (std::size_t length = 0; length <= 40; ++length) {
        // Moves the first byte examined through up to eight offsets in the string; start may equal
        // length, which gives an empty range.
        for (std::size_t start = 0; start < 8 && start <= length; ++start) {
          SCOPED_TRACE("wanted " + std::to_string(wanted) + " filler " +
                       std::to_string(static_cast<unsigned char>(filler)) + " length " +
                       std::to_string(length) + " start " + std::to_string(start));
          const std::string plain(length, filler);
          expectFound(plain, start, length); // none there: end
          for (std::size_t at = start; at < length; ++at) {
            std::string text = plain;
            text[at] = wanted;
            expectFound(text, start, length);
            // A later second hit never hides the first.
            if (at + 1 < length) {
              // Puts the other wanted byte last: with CR at 3 and length 10, LF goes to 9 and the
              // answer stays 3.
              text[length - 1] = wanted == '\r' ? '\n' : '\r';
              expectFound(text, start, length);
            }
          }
        }
      }
    }
  }
}

TEST(ByteScan, ThreeBytesFromAllByteValues) {
  // Every byte value in front of a tab at every place of a long run.
  std::string text;
  // Leaving out the three wanted bytes gives 253 different ones, so the search must run to the end
  // until a tab is put in.
  for (int c = 0; c < 256; ++c)
    if (c != '\t' && c != '\r' && c != '\n')
      text.push_back(static_cast<char>(c));
  const char* end = text.data() + text.size();
  EXPECT_EQ((findAny<'\t', '\r', '\n'>(text.data(), end)), end);
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string marked = text;
    marked[at] = '\t';
    const char* p = marked.data();
    EXPECT_EQ((findAny<'\t', '\r', '\n'>(p, p + marked.size())), p + at) << at;
  }
}

TEST(ByteScan, RuntimeBytesWithHighBitAgreeWithPlainScan) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    // The length is 1 to 256, never 0, because it is the divisor when start is chosen below.
    std::string text(static_cast<std::size_t>(byte(random)) + 1, '\0');
    for (char& c : text)
      c = static_cast<char>(byte(random));
    const char a = static_cast<char>(byte(random));
    const char b = static_cast<char>(byte(random));
    const std::size_t start = static_cast<std::size_t>(byte(random)) % text.size();
    const char* p = text.data() + start;
    const char* end = text.data() + text.size();
    EXPECT_EQ(findEither(p, end, a, b), firstOf(p, end, a, b)) << round;
  }
}

// Every place and length, against std::string_view::find, with near misses around each place.
TEST(ByteScan, FindTextAgreesWithAPlainSearch) {
  std::mt19937 random(31);
  for (const std::string& needle :
       {"a"s, "ab"s, "aba"s, "cat"s, "\0\xff\0"s, "abcdefghijklmnopq"s}) {
    for (int round = 0; round < 300; ++round) {
      std::string text(random() % 70, 'x');
      for (char& c : text)
        c = "abcx\0\xff"[random() % 6];
      // Random text seldom holds a long needle, so every third round plants one if it fits. The +
      // 1 allows the last place and keeps the divisor above 0: 20 bytes and a needle of 17 give
      // places 0 to 3.
      if (round % 3 == 0 && text.size() >= needle.size())
        text.replace(random() % (text.size() - needle.size() + 1), needle.size(), needle);
      const std::size_t start = text.empty() ? 0 : random() % text.size();
      const std::size_t expected = text.find(needle, start);
      const char* found = findText(text.data() + start, text.data() + text.size(), needle);
      // find reports a miss as npos but findText returns its end pointer, so npos is turned into
      // the text's size. Both offsets count from the beginning of text, not from start.
      EXPECT_EQ(found - text.data(),
                static_cast<std::ptrdiff_t>(expected == std::string::npos ? text.size() : expected))
          << needle << " in " << text << " from " << start;
    }
  }
}

// Either case of each ASCII letter, only ASCII letters folded, against a search of the text with
// its letters made lower case.
TEST(ByteScan, FindTextAnyCaseAgreesWithASearchOfTheLoweredText) {
  std::mt19937 random(37);
  const std::string alphabet = "abcABC@`[{xX\0\xe1\xc1"s;
  for (const std::string& needle : {"a"s, "ab"s, "b@c"s, "`a{"s,
                                    "\xe1"
                                    "b"s,
                                    "abcabcabcabcabcabca"s}) {
    for (int round = 0; round < 300; ++round) {
      std::string text(random() % 90, 'x');
      for (char& c : text)
        c = alphabet[random() % alphabet.size()];
      if (round % 3 == 0 && text.size() >= needle.size()) {
        std::string upper = needle;
        for (char& c : upper)
          if (c >= 'a' && c <= 'z' && random() % 2 == 0)
            c = static_cast<char>(c - 32);
        text.replace(random() % (text.size() - needle.size() + 1), needle.size(), upper);
      }
      std::string lowered = text;
      for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
          c = static_cast<char>(c + 32);
      const std::size_t start = text.empty() ? 0 : random() % text.size();
      const std::size_t expected = lowered.find(needle, start);
      const char* found = findTextAnyCase(text.data() + start, text.data() + text.size(), needle);
      EXPECT_EQ(found - text.data(),
                static_cast<std::ptrdiff_t>(expected == std::string::npos ? text.size() : expected))
          << needle << " in " << text << " from " << start;
    }
  }
}

// Counts over every length and start, past the 255 blocks a byte counter holds.
TEST(ByteScan, CountByteAgreesWithStdCount) {
  std::mt19937 random(41);
  for (std::size_t length : {0, 1, 15, 16, 17, 100, 4080, 4096, 5000, 70000}) {
    std::string text(length, 'x');
    for (char& c : text)
      c = random() % 3 == 0 ? '\n' : static_cast<char>(random());
    const std::size_t start = length == 0 ? 0 : random() % length;
    EXPECT_EQ(countByte(text.data() + start, text.data() + length, '\n'),
              static_cast<std::size_t>(std::count(text.begin() + start, text.end(), '\n')))
        << length;
  }
}

} // namespace
} // namespace tessik
