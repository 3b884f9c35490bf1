#include "engine/lines_last_first.h"
#include "support/text_input.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tessik {
namespace {

using namespace std::string_literals;

using testing::TTextInput;

// The lines cut front to back as the line filters cut them, the last one given the line end of
// the line before when it has none, and joined last first.
std::string reference(std::string_view text) {
  std::vector<std::string> lines;
  std::string lastEnd;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r')
      continue;
    std::size_t end = i + 1;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      ++end;
    lastEnd = std::string(text.substr(i, end - i));
    lines.emplace_back(text.substr(start, end - start));
    start = end;
    i = end - 1;
  }
  if (start < text.size())
    lines.push_back(std::string(text.substr(start)) + lastEnd);
  std::string out;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    out += *line;
  return out;
}

std::string lastFirst(const std::string& text, std::size_t window, std::uint64_t begin = 0) {
  const TTextInput input(text);
  std::string out;
  const bool written = writeLinesLastFirst(input, begin, text.size(),
                                           {[&out](std::string_view piece) {
                                              out += piece;
                                              return true;
                                            },
                                            nullptr},
                                           window);
  EXPECT_TRUE(written);
  return out;
}

TEST(LinesLastFirst, EveryKindOfLineEndAtEveryWindowSize) {
  const std::string rows[] = {
      "",
      "only",
      "a\nb",
      "a\r\nb",
      "a\rb",
      "1\r\n2\r\n3\r\n",
      "a\rb\r",
      "a\r\nb\nc\r",
      "\n\nx\n",
      "\r\r\n\n\r",
      "a\0\nb\0\n"s,
      "long line without an end after a CR\rtail",
      "first\nthen a rather longer line than the window\r\nend",
  };
  for (const std::string& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    for (std::size_t window : {1, 2, 3, 5, 8, 64, 1 << 20})
      EXPECT_EQ(lastFirst(row, window), reference(row)) << "window " << window;
  }
}

TEST(LinesLastFirst, RandomTextsOfLineEndsAgreeWithTheReference) {
  std::mt19937 random(17);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\n'};
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 60, ' ');
    for (char& c : text)
      c = alphabet[random() % sizeof alphabet];
    SCOPED_TRACE(::testing::PrintToString(text));
    for (std::size_t window : {1, 4, 7, 1 << 20})
      ASSERT_EQ(lastFirst(text, window), reference(text)) << "window " << window;
  }
}

TEST(LinesLastFirst, StartsWhereItIsTold) {
  // The bytes before `begin` (a byte order mark) are no part of the text.
  EXPECT_EQ(lastFirst("\xEF\xBB\xBF"
                      "a\nb\n",
                      2, 3),
            "b\na\n");
}

TEST(LinesLastFirst, AFailedWriteOrAStopEndsIt) {
  const TTextInput input("a\nb\nc\n");
  int writes = 0;
  EXPECT_FALSE(writeLinesLastFirst(
      input, 0, input.size(), {[&writes](std::string_view) { return ++writes < 0; }, nullptr}));
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(writeLinesLastFirst(input, 0, input.size(),
                                   {[](std::string_view) { return true; }, [] { return true; }}));
}

TEST(LinesLastFirst, HoldsLittleOfALongInput) {
  // Lines far longer than the window pass in pieces no larger than a few windows.
  std::string text;
  for (int n = 0; n < 50; ++n)
    text += std::string(10000 + n, static_cast<char>('a' + n % 26)) + (n % 3 ? "\n" : "\r\n");
  const TTextInput input(text);
  std::string out;
  std::size_t largest = 0;
  EXPECT_TRUE(writeLinesLastFirst(input, 0, input.size(),
                                  {[&](std::string_view piece) {
                                     largest = std::max(largest, piece.size());
                                     out += piece;
                                     return true;
                                   },
                                   nullptr},
                                  4096));
  EXPECT_EQ(out, reference(text));
  EXPECT_LE(largest, std::size_t{1} << 19);
}

} // namespace
} // namespace tessik
