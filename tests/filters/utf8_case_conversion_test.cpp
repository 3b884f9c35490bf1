#include "engine/utf8.h"
#include "filters/utf8_case_conversion.h"
#include "filters/utf8_case_map.h"
#include "platform/random.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>
#include <random>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainBuilder;
using testing::runEverySplit;

// Fixes the text mode to Unix, in which the filters map by Unicode, so that only the filter and
// the locale vary.
template <class Filter> ChainBuilder utf8Chain(std::string locale = "en_US") {
  return [locale](std::unique_ptr<TFilter> tail) {
    return std::make_unique<Filter>(std::move(tail), TTextMode::Unix, locale);
  };
}

struct Utf8CaseCase {
  const char* name;
  ChainBuilder chain;
  std::string input;
  std::string expected;
};

// Every row is also run cut at every offset, so no character, word or final sigma is split.
TEST(Utf8CaseConversion, Table) {
  const ChainBuilder upper = utf8Chain<TUtf8UpperCase>();
  const ChainBuilder lower = utf8Chain<TUtf8LowerCase>();
  const ChainBuilder toggle = utf8Chain<TUtf8ToggleCase>();
  const ChainBuilder title = utf8Chain<TUtf8TitleCase>();
  const ChainBuilder sentence = utf8Chain<TUtf8SentenceCase>();
  const Utf8CaseCase cases[] = {
      // Full mapping in every script
      {"upper accented", upper, "é ß Жук ǆ", "É SS ЖУК Ǆ"},
      {"upper emoji and flag stay", upper, "a😀🇫🇷b", "A😀🇫🇷B"},
      {"upper combining", upper, "e\u0301a", "E\u0301A"},
      {"lower", lower, "ÉTÉ ЖУК Ǆ", "été жук ǆ"},
      {"lower final sigma", lower, "ΟΔΟΣ ΟΔΟΣ.", "οδος οδος."},
      {"lower sigma inside a word", lower, "ΣΑΣ", "σας"},
      // Toggle
      {"toggle", toggle, "aB1 éÉ жЖ", "Ab1 Éé Жж"},
      {"toggle sharp s", toggle, "ß", "SS"},
      {"toggle final sigma", toggle, "ΟΔΟΣ", "οδος"},
      // Title case by Unicode letters
      {"title real names", title, "ŁUKASZ éVERTON", "Łukasz Éverton"},
      {"title digraph", title, "ǆungla", "ǅungla"},
      {"title sharp s first", title, "ßa", "Ssa"},
      {"title final sigma", title, "ΟΔΟΣ ΑΣ", "Οδος Ας"},
      {"title apostrophes", title, "it's l’homme", "It's L’homme"},
      {"title combining mark inside a word", title, "e\u0301TE", "E\u0301te"},
      {"title ascii", title, "hello WORLD, it's 3rd", "Hello World, It's 3rd"},
      // Words by Unicode's word boundaries (ICU's word break iterator)
      {"title ordinals stay", title, "1st 22nd 3RD", "1st 22nd 3rd"},
      {"title abbreviations are one word", title, "e.g. U.S.A.", "E.g. U.s.a."},
      {"title a hyphen parts words", title, "jean-luc", "Jean-Luc"},
      {"title quotes", title, "«élan» “ça”", "«Élan» “Ça”"},
      {"title ideographs", title, "日本 abc", "日本 Abc"},
      // Sentence case
      {"sentence", sentence, "élan. über? жук", "Élan. Über? Жук"},
      {"sentence ideographic stop", sentence, "x。y", "X。Y"},
      {"sentence ascii as designed", sentence, "first. second? (third", "First. Second? (Third"},
      // Invalid bytes pass through unchanged
      {"upper invalid", upper, "a\xFF\xC3(b\xE2\x82", "A\xFF\xC3(B\xE2\x82"},
      {"title invalid", title,
       "\xFF"
       "ab \xC3",
       "\xFF"
       "Ab \xC3"},
      {"toggle invalid", toggle, "\x80x\xF5", "\x80X\xF5"},
  };
  for (const Utf8CaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runEverySplit(c.chain, c.input).text(), c.expected);
  }
}

// Words of ASCII are mapped without ICU: the result must be ICU's for the whole text, in
// locales whose rules look at neighbouring characters (Greek sigma and accents, Lithuanian dots,
// Turkish i).
TEST(Utf8CaseMap, MapsLikeIcuOverTheWholeText) {
  const char* words[] = {"plain",   "MiXeD", "ΟΔΟΣ",      "Σ",   "σας",     "ß",   "I\u0307\u0301",
                         "i\u0307", "ά",     "ΆΣ",        "ǆ",   "e\u0301", "İ",   "ı",
                         "\xFF",    "\xC3",  "a\xE2\x82", "ΑΣ.", "x😀y",     "1234"};
  // The empty separator joins words, so ASCII letters come to stand right beside sigmas, combining
  // marks and incomplete characters, where the mapping of one word may depend on the next.
  const char* separators[] = {" ", "  ", "\t", "\n", "\r\n", ".", "", "-"};
  std::mt19937 random(7);
  for (const char* locale : {"en_US", "el_GR", "lt_LT", "tr_TR", "nl_NL"}) {
    const TUtf8CaseMap map(locale);
    for (int round = 0; round < 300; ++round) {
      std::string text;
      for (int w = 0; w < 12; ++w) {
        text += words[random() % std::size(words)];
        text += separators[random() % std::size(separators)];
      }
      for (const bool upper : {true, false}) {
        // Both sides append to their string, so each comparison needs fresh ones. The string named
        // icu does not hide the namespace, because a name before :: is looked up only among
        // namespaces and types.
        std::string ours, icu;
        icu::StringByteSink<std::string> sink(&icu);
        // ICU functions do nothing if the status they are given already holds an error, so it has
        // to be reset for every call.
        UErrorCode status = U_ZERO_ERROR;
        const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
        if (upper) {
          map.appendUpper(ours, text);
          icu::CaseMap::utf8ToUpper(locale, 0, piece, sink, nullptr, status);
        } else {
          map.appendLower(ours, text);
          icu::CaseMap::utf8ToLower(locale, 0, piece, sink, nullptr, status);
        }
        // ASSERT ends the test at the first difference, which keeps one fault from being reported
        // thousands of times.
        ASSERT_TRUE(U_SUCCESS(status));
        ASSERT_EQ(ours, icu) << locale << (upper ? " upper: " : " lower: ") << text;
      }
    }
  }
}

std::string icuMapped(const char* locale, bool upper, std::string_view text) {
  std::string mapped;
  icu::StringByteSink<std::string> sink(&mapped);
  UErrorCode status = U_ZERO_ERROR;
  const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
  if (upper)
    icu::CaseMap::utf8ToUpper(locale, 0, piece, sink, nullptr, status);
  else
    icu::CaseMap::utf8ToLower(locale, 0, piece, sink, nullptr, status);
  EXPECT_TRUE(U_SUCCESS(status));
  return mapped;
}

std::string utf8Of(std::int32_t cp) {
  std::string text;
  utf8::append(text, cp);
  return text;
}

// Every character of the Unicode Character Database, alone: the case tables give what ICU
// gives.
TEST(Utf8CaseMap, EveryCodePointMapsLikeIcu) {
  for (const char* locale : {"en_US", "tr_TR", "lt_LT", "el_GR"}) {
    const TUtf8CaseMap map(locale);
    for (std::int32_t cp = 0; cp <= 0x10FFFF; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF)
        continue;
      const std::string text = utf8Of(cp);
      std::string upper, lower;
      map.appendUpper(upper, text);
      map.appendLower(lower, text);
      ASSERT_EQ(upper, icuMapped(locale, true, text)) << locale << " U+" << std::hex << cp;
      ASSERT_EQ(lower, icuMapped(locale, false, text)) << locale << " U+" << std::hex << cp;
    }
  }
}

// Long runs of every kind of character, valid or not, so that the sixteen-byte steps meet every
// script, every length change and every broken sequence at every place in a step, with the
// widest instructions the processor has and with SSE2 alone.
TEST(Utf8CaseMap, MixedScriptsMapLikeIcuAtEveryPlace) {
  const char* pieces[] = {"a",
                          "Z",
                          " ",
                          "\n",
                          "1",
                          "é",
                          "É",
                          "ß",
                          "ÿ",
                          "ŉ",
                          "ſ",
                          "µ",
                          "İ",
                          "ı",
                          "i",
                          "I",
                          "J",
                          "\u012E",
                          "\u0307",
                          "\u0301",
                          "\u0345",
                          "α",
                          "Σ",
                          "ς",
                          "ΐ",
                          "ά",
                          "ᾳ",
                          "ὁ",
                          "ῆ",
                          "Ω",
                          "ж",
                          "Ж",
                          "ѐ",
                          "ա",
                          "և",
                          "ა",
                          "Ა",
                          "ǆ",
                          "ɐ",
                          "Ⱥ",
                          "ﬃ",
                          "Ａ",
                          "ａ",
                          "日",
                          "한",
                          "😀",
                          "\U00010428",
                          "\U00010400",
                          "\U0001E922",
                          "\xFF",
                          "\x80",
                          "\xC3",
                          "\xE2\x82",
                          "\xF0\x9F",
                          "\xC0\xAF",
                          "\xED\xA0\x80",
                          "\xF4\x90\x80\x80"};
  std::mt19937 random(11);
  for (const char* locale : {"en_US", "el_GR", "lt_LT", "tr_TR", "az", "nl_NL"}) {
    for (const auto steps : {TUtf8CaseMap::Steps::Widest, TUtf8CaseMap::Steps::Sse2}) {
      const TUtf8CaseMap map(locale, steps);
      for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 120);
        for (int p = 0; p < length; ++p)
          text += pieces[random() % std::size(pieces)];
        for (const bool upper : {true, false}) {
          std::string ours;
          if (upper)
            map.appendUpper(ours, text);
          else
            map.appendLower(ours, text);
          ASSERT_EQ(ours, icuMapped(locale, upper, text))
              << locale << (upper ? " upper: " : " lower: ") << text;
        }
      }
    }
  }
}

// In Turkish the dotted and the dotless i are separate letters, so each keeps its dot or lack of
// one in both directions, also as the first letter in title case.
TEST(Utf8CaseConversion, TurkishLocaleDotsTheI) {
  EXPECT_EQ(runEverySplit(utf8Chain<TUtf8UpperCase>("tr_TR"), "istanbul ı").text(), "İSTANBUL I");
  EXPECT_EQ(runEverySplit(utf8Chain<TUtf8LowerCase>("tr_TR"), "İSTANBUL I").text(), "istanbul ı");
  EXPECT_EQ(runEverySplit(utf8Chain<TUtf8TitleCase>("tr_TR"), "izmir IRMAK").text(), "İzmir Irmak");
}

TEST(Utf8CaseConversion, WindowsModeIsTheDesign) {
  const ChainBuilder upper = [](std::unique_ptr<TFilter> tail) {
    return std::make_unique<TUtf8UpperCase>(std::move(tail), TTextMode::Windows);
  };
  // In this mode each byte is one character: 0xE9 becomes 0xC9, and the sharp s at 0xDF stays a
  // single byte instead of growing to SS.
  EXPECT_EQ(runEverySplit(upper, "\xE9t\xE9 \xDF").text(), "\xC9T\xC9 \xDF");
}

TEST(Utf8CaseConversion, DetectFollowsEachInput) {
  const ChainBuilder upper = [](std::unique_ptr<TFilter> tail) {
    auto filter = std::make_unique<TUtf8UpperCase>(std::move(tail), TTextMode::Detect, "en_US");
    // With Detect the mapping follows the format announced for the input, so it has to be set
    // before any data is written.
    filter->setTextFormat({TextEncoding::Utf8, "\n"});
    return filter;
  };
  EXPECT_EQ(runEverySplit(upper, "é").text(), "É");
}

TEST(Utf8CaseConversion, RandomCaseDrawsOncePerCharacter) {
  const ChainBuilder random = utf8Chain<TUtf8RandomCase>();
  // The generator is shared by the whole program, so it is seeded right before the run, and the
  // text is run whole just once.
  TProgramRandom::setSeed(7);
  const std::string once = testing::runWhole(random, "жжжжжжжжжжжжжжжж").text();
  // Both forms of the letter take two bytes, so each step looks at one character and would catch a
  // case change that split or damaged it.
  for (std::size_t i = 0; i < once.size(); i += 2)
    EXPECT_TRUE(once.substr(i, 2) == "ж" || once.substr(i, 2) == "Ж") << once;
  // An unchanged text would pass the loop above as well, so at least one letter must have been
  // raised.
  EXPECT_NE(once, "жжжжжжжжжжжжжжжж");
}

} // namespace
} // namespace tessik
