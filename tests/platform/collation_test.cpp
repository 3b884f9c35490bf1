/*
 * Checks how texts in Windows-1252 bytes are ordered by the user's language. The locale name is
 * first derived from environment variables, then TCollation objects built for fixed locales
 * compare pairs of texts with and without case. Sort keys must give the same order as direct
 * comparison, which random texts and one very long text put to the test.
 */
#include "platform/collation.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace tessik {
namespace {

using namespace std::string_literals;

// Sets the locale variables for one test and puts the old values back afterwards.
class ScopedLocaleEnvironment {
public:
  // A null argument removes the variable, so the locale of the machine running the test cannot
  // leak into the result.
  ScopedLocaleEnvironment(const char* all, const char* collate, const char* lang) {
    set("LC_ALL", all);
    set("LC_COLLATE", collate);
    set("LANG", lang);
  }
  ~ScopedLocaleEnvironment() {
    for (auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

private:
  // The old value is copied before the change because setenv may invalidate the pointer from
  // getenv. An absent variable is saved as nullopt, which keeps it distinct from one that is set
  // but empty.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Reduces a comparison result to -1, 0 or 1, so that only its direction is tested and it can be
// negated. For 7 this is 1 - 0 = 1, for -3 it is 0 - 1 = -1.
int sign(int v) {
  return (v > 0) - (v < 0);
}

TEST(Collation, LocaleComesFromTheEnvironmentInOrder) {
  struct Row {
    const char* name;
    const char* all;
    const char* collate;
    const char* lang;
    const char* expected;
  };
  // The first nonempty value decides, in the order LC_ALL, LC_COLLATE, LANG. It decides even when
  // it means the root order: POSIX in LC_ALL wins over de_DE in LANG. The encoding after the dot
  // and the modifier after the @ are cut off.
  const Row rows[] = {
      {"nothing set", nullptr, nullptr, nullptr, "root"},
      {"LANG only", nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
      {"LC_COLLATE over LANG", nullptr, "sv_SE.UTF-8", "de_DE.UTF-8", "sv_SE"},
      {"LC_ALL over all", "fr_FR@euro", "sv_SE", "de_DE", "fr_FR"},
      {"empty values are skipped", "", "", "da_DK", "da_DK"},
      {"C is the root order", nullptr, nullptr, "C.UTF-8", "root"},
      {"POSIX is the root order", "POSIX", nullptr, "de_DE", "root"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScopedLocaleEnvironment environment(row.all, row.collate, row.lang);
    EXPECT_EQ(userCollationLocale(), row.expected);
  }
}

TEST(Collation, FollowsTheLocaleNotTheBytes) {
  struct Row {
    const char* name;
    const char* locale;
    std::string a;
    std::string b;
    int expected;
  };
  // The bytes are Windows-1252: \xE9 is e acute, \x8A is S caron, \x96 is a dash and \xAD a soft
  // hyphen. Literals are split after \x8A so that the letter a is not read as a further hex digit.
  const Row rows[] = {
      {"letters before case", "en_US", "apple", "Banana", -1},
      {"lower case first among equals", "en_US", "a", "A", -1},
      {"accented letter with its base", "en_US", "\xE9t\xE9", "zoo", -1},
      {"accent counts after the letters", "en_US", "eta", "\xE9ta", -1},
      {"S caron from the high controls", "en_US",
       "\x8A"
       "a",
       "Sb", -1},
      {"S caron before T", "en_US",
       "\x8A"
       "a",
       "Ta", -1},
      {"Swedish a diaeresis after z", "sv", "\xE4", "z", 1},
      {"root a diaeresis before z", "root", "\xE4", "z", -1},
      {"digits before letters", "root", "9", "a", -1},
      {"hyphen ignored", "en_US", "co-op", "coop", 0},
      {"apostrophe ignored", "en_US", "can't", "cant", 0},
      {"soft hyphen ignored", "en_US", "co\xADop", "coop", 0},
      {"dash counts", "en_US", "co\x96op", "coop", -1},
      {"case counts", "en_US", "Coop", "coop", 1},
      {"spaces count", "en_US", "a b", "ab", -1},
      {"empty first", "root", "", "a", -1},
      {"NUL bytes compare", "root", "a\0b"s, "a\0b"s, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TCollation collation(row.locale, false);
    EXPECT_EQ(sign(collation.compare(row.a, row.b)), row.expected);
    // Swapping the texts must turn the sign around, as sorting needs a consistent order; a result
    // of 0 stays 0.
    EXPECT_EQ(sign(collation.compare(row.b, row.a)), -row.expected);
  }
}

TEST(Collation, IgnoringCaseFoldsTheCodePagesLetters) {
  TCollation sensitive("en_US", false);
  TCollation insensitive("en_US", true);
  EXPECT_TRUE(insensitive.ignoresCase());
  // Each pair must differ when case counts, or its equality without case would prove nothing. The
  // last pair also differs by a hyphen, which the order ignores in either mode.
  for (auto [a, b] : {std::pair{"Apfel", "apfel"},
                      {"\xC4pfel", "\xE4pfel"},
                      {"\x8A", "\x9A"},
                      {"\x9F", "\xFF"},
                      {"CO-OP", "coop"}}) {
    SCOPED_TRACE(a);
    EXPECT_NE(sensitive.compare(a, b), 0);
    EXPECT_EQ(insensitive.compare(a, b), 0);
  }
  // Accents still count.
  EXPECT_NE(insensitive.compare("\xC4pfel", "apfel"), 0);
}

TEST(Collation, UnknownLocaleFallsBackToRoot) {
  TCollation collation("xx_NOWHERE", false);
  // A diaeresis before z is what the root order gives; Swedish rules would put it after z.
  EXPECT_LT(collation.compare("\xE4", "z"), 0);
}

TEST(Collation, SortKeysOrderAsTheComparisonDoes) {
  // Mixes what could make keys and comparison disagree: case pairs, accents, ignored punctuation,
  // control bytes and a NUL, which the s suffix keeps in the string.
  const std::string alphabet = "aAbB-' \t\xE4\xC4\xE9z0\x8A\x80\x81\x00\x7F\xDF\xFF."s;
  // The fixed seed gives the same texts in every run, so a failure can be repeated.
  std::mt19937 random(7);
  auto randomText = [&] {
    std::string text;
    const std::size_t length = random() % 6;
    for (std::size_t i = 0; i < length; ++i)
      text += alphabet[random() % alphabet.size()];
    return text;
  };
  for (bool ignoreCase : {false, true}) {
    TCollation collation("de", ignoreCase);
    for (int n = 0; n < 20000; ++n) {
      const std::string a = randomText();
      const std::string b = randomText();
      std::string keyA;
      std::string keyB;
      // Keys are appended to the string given, so both start empty for each pair. They are then
      // compared as plain bytes, without the collation.
      collation.appendSortKey(a, keyA);
      collation.appendSortKey(b, keyB);
      ASSERT_EQ(sign(keyA.compare(keyB)), sign(collation.compare(a, b)))
          << ::testing::PrintToString(a) << " " << ::testing::PrintToString(b);
    }
  }
}

TEST(Collation, LongTextsGetWholeKeys) {
  TCollation collation("root", false);
  // The texts have 100000 and 99999 equal letters and differ only in length, so keys cut at some
  // fixed size would come out equal.
  const std::string longText(100000, '\xE9');
  std::string key;
  collation.appendSortKey(longText, key);
  std::string shorter;
  collation.appendSortKey(longText.substr(1), shorter);
  EXPECT_GT(key.size(), shorter.size());
  EXPECT_GT(key, shorter);
}

} // namespace
} // namespace tessik
