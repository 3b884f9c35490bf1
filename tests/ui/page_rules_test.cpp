#include "ui/button_rules.h"
#include "ui/page_rules.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

TEST(PageRules, OperandLabel) {
  EXPECT_EQ(operandBasesText(10), "Hex: 0a  Binary: 00001010");
  // Zero still fills both fields: the hex part is padded to two digits and the binary part to
  // eight.
  EXPECT_EQ(operandBasesText(0), "Hex: 00  Binary: 00000000");
  EXPECT_EQ(operandBasesText(255), "Hex: ff  Binary: 11111111");
}

TEST(PageRules, SearchWarningComparesDecodedLengths) {
  EXPECT_EQ(searchMismatchText("", "x"), "Error: Search string is blank");
  EXPECT_EQ(searchMismatchText("ab", "xyz"),
            "Warning: Lengths of Search and Replace string do not match");
  // "\009" is one character once decoded.
  EXPECT_EQ(searchMismatchText("\\009", "x"), "");
  // The C++ literal holds three characters, an a and two backslashes. The pair decodes to one
  // backslash, so the search length is 2 and matches "xy".
  EXPECT_EQ(searchMismatchText("a\\\\", "xy"), "");
  EXPECT_EQ(decodedLength("\\013\\010"), 2);
}

TEST(PageRules, ColumnCaptions) {
  struct Case {
    int item;
    std::string_view first, second;
    bool shown;
  };
  const Case cases[] = {{0, "&Start column", "&End column", true},
                        {1, "&Start column", "&Width", true},
                        {2, "&End column", "&Width", true},
                        {3, "&Start column", "to End of Line", false},
                        {4, "&Width", "to End of Line", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ColumnCaptions got = columnCaptions(c.item);
    EXPECT_EQ(got.first, c.first);
    EXPECT_EQ(got.second, c.second);
    EXPECT_EQ(got.secondFieldShown, c.shown);
  }
}

TEST(PageRules, CommonSplitSizesAndOperandLimits) {
  EXPECT_EQ(commonSplitSize(0), 0);
  EXPECT_EQ(commonSplitSize(1), 362496);
  EXPECT_EQ(commonSplitSize(4), 1457664);
  // Exactly twice the size expected for item 4: 2 * 1457664 = 2915328.
  EXPECT_EQ(commonSplitSize(5), 2915328);
  EXPECT_FALSE(mathsOperandLimits(8).enabled);
  EXPECT_EQ(mathsOperandLimits(11).maximum, 7);
  EXPECT_EQ(mathsOperandLimits(9).maximum, 7);
  EXPECT_EQ(mathsOperandLimits(5).maximum, 255);
  EXPECT_TRUE(mathsOperandLimits(5).enabled);
}

TEST(PageRules, HintsShowTheirLongPart) {
  EXPECT_EQ(longHint("Save|Save the filter list"), "Save the filter list");
  EXPECT_EQ(longHint("Plain hint"), "Plain hint");
  // Only the first bar separates the short part from the long one; later bars stay in the text.
  EXPECT_EQ(longHint("a|b|c"), "b|c");
}

TEST(ButtonRules, FollowTheTabInFront) {
  struct Case {
    const char* name;
    TButtonInputs in;
    bool remove, removeAll, go;
  };
  // Go is expected in the rows whose fourth input is above zero or whose last flag is set,
  // whichever tab is in front.
  const Case cases[] = {
      {"only input and output",
       {TWindowTab::FilterList, 2, 1, 0, 0, true, false},
       false,
       false,
       false},
      {"middle entry", {TWindowTab::FilterList, 3, 1, 1, 0, true, false}, true, true, true},
      {"input entry selected",
       {TWindowTab::FilterList, 3, 0, 0, 0, true, false},
       false,
       true,
       false},
      {"output entry selected",
       {TWindowTab::FilterList, 3, 2, 0, 0, true, true},
       false,
       true,
       true},
      {"files, none selected", {TWindowTab::Files, 3, 1, 2, 0, true, false}, false, true, true},
      {"files, one selected", {TWindowTab::Files, 3, 1, 2, 1, true, false}, true, true, true},
      {"empty comments", {TWindowTab::Comments, 3, 1, 0, 0, true, false}, false, false, false},
      {"comments", {TWindowTab::Comments, 3, 1, 0, 0, false, false}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TButtonStates s = buttonStates(c.in);
    EXPECT_EQ(s.remove, c.remove);
    EXPECT_EQ(s.removeAll, c.removeAll);
    EXPECT_EQ(s.go, c.go);
    // Back and next depend on the tab alone, so they are derived here instead of being listed in
    // each row.
    EXPECT_EQ(s.back, c.in.tab != TWindowTab::FilterList);
    EXPECT_EQ(s.next, c.in.tab != TWindowTab::Comments);
  }
}

} // namespace
} // namespace tessik
