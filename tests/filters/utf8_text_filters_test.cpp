// UTF-8 text through the filters that count, reorder or insert characters: whole characters
// whatever the chunk cut, terminal columns for widths, and on plain ASCII exactly the design's
// results.

#include "filters/backspace_filters.h"
#include "filters/buffered_line_filters.h"
#include "filters/character_cleanup.h"
#include "filters/column_filters.h"
#include "filters/eol_conversion.h"
#include "filters/line_filters.h"
#include "filters/search_and_replace.h"
#include "filters/tab_filters.h"
#include "filters/utf8_case_conversion.h"
#include "filters/utf8_search_and_replace.h"
#include "filters/word_wrap.h"
#include "support/chain_harness.h"
#include "support/english_locale.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;
using testing::runWhole;

// The filter built for "Detect per file" and told that the input is UTF-8 with `lineBreak`.
template <class Filter, class... Args> ChainBuilder utf8(std::string_view lineBreak, Args... args) {
  // The lambda copies what it captures because it runs after this function has returned, and each
  // run builds a new filter from the same arguments. For `lineBreak` only the view is copied, not
  // the characters, so the string behind it must outlive the builder: a literal does, a temporary
  // std::string would not.
  return [=](std::unique_ptr<TFilter> tail) {
    std::unique_ptr<TFilter> filter = std::make_unique<Filter>(std::move(tail), args...);
    // Set before the filter is handed over, so the format is known before the first byte arrives.
    filter->setTextFormat({TextEncoding::Utf8, lineBreak});
    return filter;
  };
}

// The same without setTextFormat, so the filter works from its constructor arguments alone.
// UnixModeInsertsLF uses it with an explicit mode, the comparison with UTF-8 text without one.
template <class Filter, class... Args> ChainBuilder design(Args... args) {
  return [=](std::unique_ptr<TFilter> tail) {
    return std::make_unique<Filter>(std::move(tail), args...);
  };
}

constexpr TTextMode kDetect = TTextMode::Detect;

struct Utf8Case {
  const char* name;
  ChainBuilder chain;
  // Compared byte for byte, invalid bytes included. Literals are split after \xFF where a letter
  // such as b follows, because a hex escape takes in every hex digit after it.
  std::string input;
  std::string expected;
};

// Sort and duplicates follow the user's locale; the table fixes it to US English.
using Utf8TextFiltersInEnglish = testing::EnglishLocaleTest;

TEST_F(Utf8TextFiltersInEnglish, Table) {
  const Utf8Case cases[] = {
      // Tabs count terminal columns: two for wide characters, none for combining marks
      {"tab after wide", utf8<TTabsToSpaces>("\n", 4, kDetect), "日\tx\n日本語\ty",
       "日  x\n日本語  y"},
      {"tab after combining", utf8<TTabsToSpaces>("\n", 4, kDetect), "e\u0301\tx", "e\u0301   x"},
      {"tab after a flag", utf8<TTabsToSpaces>("\n", 4, kDetect), "🇫🇷\tx", "🇫🇷  x"},
      {"spaces to tabs by columns", utf8<TSpacesToTabs>("\n", 4, kDetect), "日  x  \nЖ   y",
       "日\tx  \nЖ\ty"},
      {"wide across a block end", utf8<TSpacesToTabs>("\n", 4, kDetect), "abc日  d", "abc日  d"},
      // Word wrap by columns; combining marks stay with their letter; LF in Unix text
      {"wrap wide", utf8<TWordWrap>("\n", 4, kDetect), "日本語です", "日本\n語で\nす"},
      {"wrap wide that overruns", utf8<TWordWrap>("\n", 5, kDetect), "日本語", "日本\n語"},
      {"wrap at a space", utf8<TWordWrap>("\n", 6, kDetect), "Жук жук жук", "Жук \nжук \nжук"},
      {"wrap keeps marks", utf8<TWordWrap>("\n", 2, kDetect), "e\u0301e\u0301e\u0301",
       "e\u0301e\u0301\ne\u0301"},
      {"wrap with CR LF", utf8<TWordWrap>("\r\n", 3, kDetect), "éééé", "ééé\r\né"},
      // Pad, centre, right justify
      {"pad", utf8<TPadLines>("\n", 4, kDetect), "日\nЖ\r\n", "日  \nЖ   \r\n"},
      {"centre", utf8<TCentreLines>("\n", 6, kDetect), "日本\n", " 日本\n"},
      {"right justify", utf8<TRightJustifyLines>("\n", 4, kDetect), "é\u0301\n", "   é\u0301\n"},
      // Columns
      {"remove columns 2 to 3", utf8<TRemoveColumns>("\n", 0, 2, 3, kDetect), "aЖжb\n", "ab\n"},
      {"remove keeps marks with letters", utf8<TRemoveColumns>("\n", 1, 2, 1, kDetect), "ae\u0301b",
       "ab"},
      {"remove last 2", utf8<TRemoveColumns>("\n", 4, 2, 0, kDetect), "abcé\n", "ab\n"},
      {"remove wide columns", utf8<TRemoveColumns>("\n", 0, 3, 4, kDetect), "日本語", "日語"},
      {"insert column", utf8<TInsertColumn>("\n", 2, "|"s, kDetect), "ЖЖЖ\n", "Ж|ЖЖ\n"},
      {"insert from the end", utf8<TInsertColumn>("\n", -1, "|"s, kDetect), "ééé", "éé|é"},
      // Fixed-length records of whole characters
      {"fixed length", utf8<TFromFixedLineLengthConversion>("\n", "\n"s, 2, kDetect), "ééé日",
       "éé\né\n日"},
      {"fixed length marks", utf8<TFromFixedLineLengthConversion>("\n", "\n"s, 1, kDetect),
       "e\u0301a", "e\u0301\na"},
      // Reverse by user-perceived characters
      {"reverse graphemes", utf8<TReverseEachLine>("\n", kDetect), "ae\u0301🇫🇷Ж\nxy",
       "Ж🇫🇷e\u0301a\nyx"},
      {"reverse keeps invalid bytes", utf8<TReverseEachLine>("\n", kDetect),
       "a\xFF"
       "b",
       "b\xFF"
       "a"},
      // Remove binary keeps characters
      {"remove binary", utf8<TUtf8RemoveBinary>("\n", kDetect), "Grüße, Жук\x01\t\xFF\xC2\x85 😀\n",
       "Grüße, Жук 😀\n"},
      // The word list by Unicode letters, with the mode's line break
      {"word list", utf8<TTextToWordList>("\n", kDetect), "Grüße, Жук! e\u0301t 日本",
       "Grüße\nЖук\ne\u0301t\n日本"},
      {"word list CR LF", utf8<TTextToWordList>("\r\n", kDetect), "é ß", "é\r\nß"},
      // Search by case folding and Unicode words
      {"search folds case", utf8<TUtf8SearchAndReplace>("\n", kDetect, "жук"s, "x"s, false, false),
       "ЖУК жук Жук", "x x x"},
      {"search full folding",
       utf8<TUtf8SearchAndReplace>("\n", kDetect, "strasse"s, "x"s, false, false), "STRASSE Straße",
       "x x"},
      {"search whole words", utf8<TUtf8SearchAndReplace>("\n", kDetect, "é"s, "e"s, true, true),
       "é éa aé é", "e éa aé e"},
      {"search whole word before a mark",
       utf8<TUtf8SearchAndReplace>("\n", kDetect, "e"s, "x"s, true, true), "e e\u0301",
       "x e\u0301"},
      {"search invalid bytes",
       utf8<TUtf8SearchAndReplace>("\n", kDetect, "\xFF"s, "?"s, false, false),
       "a\xFF"
       "b\xC3",
       "a?b\xC3"},
      // A backspace erases a whole character
      {"backspace", utf8<TUtf8ResolveBackspaces>("\n", kDetect), "aé\bЖ😀\b\bb", "ab"},
      {"backspace after invalid", utf8<TUtf8ResolveBackspaces>("\n", kDetect), "a\xFF\b", "a"},
      // Sort and duplicates read UTF-8
      {"sort", utf8<TSortLines>("\n", false, false, kDetect), "Zebra\néclair\nangle\n",
       "angle\néclair\nZebra\n"},
      {"duplicates fold case", utf8<TRemoveDuplicateLines>("\n", true, 0, kDetect),
       "Жук\nжук\nЖУК\nжуки\n", "Жук\nжуки\n"},
      {"duplicates skip whole characters", utf8<TRemoveDuplicateLines>("\n", false, 1, kDetect),
       "éx\nax\n", "éx\n"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(c.chain, c.input).text(), c.expected);
  }
}

// Plain ASCII in UTF-8 text gives exactly what the design gives (with the same line break).
TEST(Utf8TextFilters, AsciiIsTheDesign) {
  struct Pair {
    const char* name;
    ChainBuilder designChain;
    ChainBuilder utf8Chain;
  };
  // A named string because the builders keep only a view of it; it has to stay alive until the
  // last chain has run. CR LF is what the design filters insert when no mode is given, so any
  // other value would make rows such as "wrap" differ.
  const std::string crlf = "\r\n";
  // In the search rows the first flag false means that case is folded, and the second flag true
  // asks for whole words. "aab" repeats its own first letter: in "aaab" the match starts at the
  // second a, so a failed partial match must not discard every character already read.
  const Pair pairs[] = {
      {"upper", design<TConvertToUpperCase>(), utf8<TUtf8UpperCase>(crlf, kDetect, "en_US"s)},
      {"lower", design<TConvertToLowerCase>(), utf8<TUtf8LowerCase>(crlf, kDetect, "en_US"s)},
      {"toggle", design<TConvertToToggleCase>(), utf8<TUtf8ToggleCase>(crlf, kDetect, "en_US"s)},
      {"title", design<TConvertToTitleCase>(), utf8<TUtf8TitleCase>(crlf, kDetect, "en_US"s)},
      {"sentence", design<TConvertToSentenceCase>(),
       utf8<TUtf8SentenceCase>(crlf, kDetect, "en_US"s)},
      {"tabs", design<TTabsToSpaces>(4), utf8<TTabsToSpaces>(crlf, 4, kDetect)},
      {"spaces", design<TSpacesToTabs>(4), utf8<TSpacesToTabs>(crlf, 4, kDetect)},
      {"wrap", design<TWordWrap>(7), utf8<TWordWrap>(crlf, 7, kDetect)},
      {"pad", design<TPadLines>(9), utf8<TPadLines>(crlf, 9, kDetect)},
      {"centre", design<TCentreLines>(9), utf8<TCentreLines>(crlf, 9, kDetect)},
      {"columns", design<TRemoveColumns>(1, 3, 2), utf8<TRemoveColumns>(crlf, 1, 3, 2, kDetect)},
      {"insert", design<TInsertColumn>(-2, "#"s), utf8<TInsertColumn>(crlf, -2, "#"s, kDetect)},
      {"fixed", design<TFromFixedLineLengthConversion>("\n"s, 5),
       utf8<TFromFixedLineLengthConversion>(crlf, "\n"s, 5, kDetect)},
      {"reverse", design<TReverseEachLine>(), utf8<TReverseEachLine>(crlf, kDetect)},
      {"word list", design<TTextToWordList>(), utf8<TTextToWordList>(crlf, kDetect)},
      {"backspaces", design<TResolveBackspaces>(), utf8<TUtf8ResolveBackspaces>(crlf, kDetect)},
      {"search", design<TSearchAndReplace>("aBa"s, "<>"s, false, false),
       utf8<TUtf8SearchAndReplace>(crlf, kDetect, "aBa"s, "<>"s, false, false)},
      {"search repeated", design<TSearchAndReplace>("aab"s, "<>"s, false, false),
       utf8<TUtf8SearchAndReplace>(crlf, kDetect, "aab"s, "<>"s, false, false)},
      {"whole words", design<TSearchAndReplace>("ab"s, "<>"s, true, true),
       utf8<TUtf8SearchAndReplace>(crlf, kDetect, "ab"s, "<>"s, true, true)},
      {"whole words folded", design<TSearchAndReplace>("a-"s, "<>"s, false, true),
       utf8<TUtf8SearchAndReplace>(crlf, kDetect, "a-"s, "<>"s, false, true)},
  };
  // Few characters, so that short patterns such as "ab" turn up often in short texts. Both cases,
  // word and sentence punctuation, tab, backspace and each kind of line end are among them.
  const std::string alphabet = "aAbB-_ 1'.\t\r\n!?(:x\b";
  // A fixed seed with plain remainders gives the same texts on every platform, so a failing round
  // can be repeated; the standard distributions may differ between libraries.
  std::mt19937 random(11);
  for (int round = 0; round < 60; ++round) {
    // Lengths run from 0 to 79, so empty input can occur too.
    std::string text(random() % 80, ' ');
    for (char& c : text)
      c = alphabet[random() % alphabet.size()];
    SCOPED_TRACE(text);
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(pair.name);
      // Neither side is checked against a fixed text: a change that alters both chains alike
      // passes here.
      EXPECT_EQ(runWhole(pair.utf8Chain, text).text(), runWhole(pair.designChain, text).text());
    }
  }
}

TEST(Utf8TextFilters, DetectionOfTheFormat) {
  struct Row {
    const char* name;
    std::string head;
    bool complete;
    TTextFormat expected;
  };
  const Row rows[] = {
      {"ASCII without a line end", "abc", true, {TextEncoding::Utf8, "\r\n"}},
      {"UTF-8 with LF", "é\nx\r\n", true, {TextEncoding::Utf8, "\n"}},
      {"Windows-1252 with CR LF", "\xE9\r\n", true, {TextEncoding::Windows1252, "\r\n"}},
      {"CR alone", "a\rb", true, {TextEncoding::Utf8, "\r"}},
      // A NUL is a UTF-8 character like another; UTF-16 and UTF-32 have many.
      {"UTF-8 with a NUL", "café\0 中文\n"s, true, {TextEncoding::Utf8, "\n"}},
      {"UTF-8 with a few stray bytes", "été \xE9 中文 déjà\n", true, {TextEncoding::Utf8, "\n"}},
      {"Windows-1252 with a chance UTF-8 pair",
       "\xE9t\xE9 \xC3\xA9\n",
       true,
       {TextEncoding::Windows1252, "\n"}},
      {"NUL bytes of wide text", "a\0b\n"s, true, {TextEncoding::Windows1252, "\n"}},
      {"UTF-16LE CR LF", "a\0\r\0\n\0"s, true, {TextEncoding::Windows1252, "\r\n"}},
      {"UTF-16BE CR LF", "\0a\0\r\0\n"s, true, {TextEncoding::Windows1252, "\r\n"}},
      {"UTF-32LE CR LF", "\r\0\0\0\n\0\0\0"s, true, {TextEncoding::Windows1252, "\r\n"}},
      {"UTF-16LE CR", "a\0\r\0b\0"s, true, {TextEncoding::Windows1252, "\r"}},
      {"a character cut at the end of the head", "ab\xC3", false, {TextEncoding::Utf8, "\r\n"}},
      {"a cut character at the end of the input",
       "ab\xC3",
       true,
       {TextEncoding::Windows1252, "\r\n"}},
      {"overlong form", "\xC0\xAF", true, {TextEncoding::Windows1252, "\r\n"}},
      {"surrogate", "\xED\xA0\x80", true, {TextEncoding::Windows1252, "\r\n"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(detectTextFormat(row.head, row.complete), row.expected);
  }
  std::string big(kDetectionLength - 1, 'a');
  big += "é"; // cut by the 64 KB mark
  big += std::string(100, '\xFF');
  EXPECT_TRUE(detectTextFormat(big, false).utf8());
}

// The mode alone picks the inserted line break here, as no text format is set.
TEST(Utf8TextFilters, UnixModeInsertsLF) {
  EXPECT_EQ(runEverySplit(design<TWordWrap>(3, TTextMode::Unix), "abcd").text(), "abc\nd");
  EXPECT_EQ(runEverySplit(design<TTextToWordList>(TTextMode::Unix), "a b").text(), "a\nb");
  EXPECT_EQ(runEverySplit(design<TTextToWordList>(TTextMode::Windows), "a b").text(), "a\r\nb");
}

} // namespace
} // namespace tessik
