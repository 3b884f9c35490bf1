#include "fake_editor_page.h"
#include "model/description_entries.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;

TEST(DescriptionObject, CaptionsAndDescriptions) {
  struct Case {
    int id;
    const char* title;
    const char* descriptionStart;
  };
  const Case cases[] = {
      {1, "Convert ASCII => EBCDIC", "Converts from ASCII to EBCDIC. EBCDIC is"},
      {5, "Convert to UPPERCASE", "Forces all text to UPPERCASE. This routine is ANSI-aware"},
      {9, "tOGGLE cASE", "tOGGLES tHE cASE"},
      {20, "UUEncode", "UUEncode text. Usually used"},
      {25, "MIME Encode (Quoted printable)", "Encode as Mime:Quoted printable. Files of"},
      {30, "Hex dump", "Hex dump. This changes"},
      {31, "Error: Use new Remove duplicate lines function", "Please replace this filter"},
      {34, "Reverse line order", "Reverse the order of lines."},
      {36, "Decimal dump", "Decimal dump."},
      {39, "Randomize lines", "Puts lines into random order."},
      {43, "Extract URLs", "Extract URLs. This filter lists"},
      {0, "<error>", "<error>"},
      {44, "<error>", "<error>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TDescriptionObject entry(c.id);
    EXPECT_EQ(entry.title(), c.title);
    EXPECT_EQ(entry.description().rfind(c.descriptionStart, 0), 0u) << entry.description();
  }
  for (int id = 1; id <= 43; ++id) {
    EXPECT_NE(descriptionTitle(id), "<error>") << id;
    EXPECT_NE(descriptionText(id), "<error>") << id;
  }
  EXPECT_EQ(descriptionText(41).substr(descriptionText(41).size() - 8), "sesreveR");
}

TEST(DescriptionObject, UndefinedIdBuildsNothing) {
  TDescriptionObject entry(44);
  EXPECT_EQ(entry.add_filter(nullptr, {}), nullptr);
}

TEST(DescriptionObject, ShowingNeverMarksAChange) {
  TDescriptionObject entry(16);
  FakeEditorPage page;
  entry.showInEditor(page);
  EXPECT_EQ(page.activePage, "desc");
  EXPECT_EQ(page.texts["filterDescription"], entry.description());
  page.texts["filterDescription"] = "typed";
  EXPECT_FALSE(entry.hasChanged(page));
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

// Each built-in conversion runs its filter; outputs are what that filter makes of the input.
TEST(DescriptionObject, BuildsItsFilter) {
  struct Case {
    int id;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {5, "abc Def", "ABC DEF"}, {6, "ABC Def", "abc def"},
      {9, "aBc", "AbC"},         {10, "a\r\n\r\nb\r\n", "a\r\nb\r\n"},
      {11, "a  \r\n", "a\r\n"},  {12, "  a\r\n", "a\r\n"},
      {17, "ab\bc", "abc"},      {18, "ab\bc", "ac"},
      {21, "AB", "4142"},        {22, "4142", "AB"},
      {23, "Man", "TWFu"},       {24, "TWFu\r\n", "Man"},
      {29, "Hello", "Uryyb"},    {37, "a b&", "a+b%26"},
      {38, "a+b%26", "a b&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TDescriptionObject entry(c.id);
    auto build = [&](std::unique_ptr<TFilter> tail) {
      return entry.add_filter(std::move(tail), {});
    };
    std::string got = testing::runWhole(build, c.input).text();
    EXPECT_EQ(got, c.expected);
  }
}

TEST(DescriptionObject, AlphabetFlagsOfUuAndXx) {
  auto encode = [](int id) {
    TDescriptionObject entry(id);
    return testing::runWhole(
               [&](std::unique_ptr<TFilter> tail) { return entry.add_filter(std::move(tail), {}); },
               "some text")
        .text();
  };
  std::string uu = encode(20);
  std::string xx = encode(32);
  EXPECT_NE(uu.find("begin"), std::string::npos);
  EXPECT_NE(xx.find("begin"), std::string::npos);
  EXPECT_NE(uu, xx);
  for (int id : {27, 33}) {
    TDescriptionObject decode(id);
    auto build = [&](std::unique_ptr<TFilter> tail) {
      return decode.add_filter(std::move(tail), {});
    };
    EXPECT_EQ(testing::runWhole(build, id == 27 ? uu : xx).text(), "some text") << id;
  }
}

TEST(DescriptionObject, EveryDefinedIdBuildsAFilter) {
  for (int id = 1; id <= 43; ++id) {
    if (id == 31 || id == 34 || id == 39 || id == 41) {
      continue; // the line filters: see the line filter chain tests
    }
    TDescriptionObject entry(id);
    EXPECT_NE(entry.add_filter(nullptr, {}), nullptr) << id;
  }
}

} // namespace
} // namespace tessik
