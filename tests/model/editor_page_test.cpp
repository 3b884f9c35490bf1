/*
 * Checks the page layouts that findPage looks up by name: which pages exist, the kind, range and
 * items of their controls, and how numbers are clamped. Three of the tests read the layouts alone.
 * The last also sends values through the fake page, whose inherited setSpinValue applies the range
 * and then stores the result in the fake's map.
 */
#include "fake_editor_page.h"
#include "model/editor_page.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

TEST(EditorPage, EveryPageOfTheNotebook) {
  const char* names[] = {"desc",           "string",   "number", "eol",         "linenumber",
                         "deletecolumn",   "headtail", "maths",  "sort",        "search",
                         "duplicatelines", "split",    "merge",  "execute",     "input",
                         "output",         "comment",  "map",    "insertcolumn"};
  for (const char* name : names) {
    EXPECT_NE(findPage(name), nullptr) << name;
  }
  // An unknown name gives a null pointer, so the chained findPage calls in the next tests would
  // crash rather than fail if a page were renamed.
  EXPECT_EQ(findPage("nothing"), nullptr);
}

TEST(EditorPage, ControlsCarryTheirRangesAndItems) {
  const ControlLayout* operand = findPage("maths")->control("mathsOperand");
  ASSERT_NE(operand, nullptr);
  EXPECT_EQ(operand->kind, ControlKind::SpinEdit);
  EXPECT_EQ(operand->maxValue, 255);
  const ControlLayout* operation = findPage("maths")->control("mathsOperation");
  ASSERT_EQ(operation->items.size(), 13u);
  EXPECT_EQ(operation->items[8], "Not (invert)");
  const ControlLayout* from = findPage("eol")->control("convertFrom");
  EXPECT_EQ(from->items.back(), "Fixed length");
  const ControlLayout* first = findPage("linenumber")->control("firstLineNumber");
  EXPECT_EQ(first->step, 10);
  EXPECT_EQ(findPage("split")->control("splitSize")->maxValue, 100000000);
  EXPECT_EQ(findPage("map")->control("userReplacement")->rows, 257);
}

// The external-program page has a browse button after each of its three edits.
TEST(EditorPage, ExecutePageHasABrowseButtonPerEdit) {
  const PageLayout* page = findPage("execute");
  ASSERT_NE(page, nullptr);
  std::vector<std::pair<std::string, ControlKind>> controls;
  for (const ControlLayout& c : page->controls) {
    controls.emplace_back(c.name, c.kind);
  }
  // The whole ordered list is compared, so a button that moves away from its edit fails even when
  // every name is still present.
  const std::vector<std::pair<std::string, ControlKind>> expected = {
      {"commandLine", ControlKind::Edit},
      {"commandLineBrowse", ControlKind::Button},
      {"programOutputFilename", ControlKind::Edit},
      {"programOutputFilenameBrowse", ControlKind::Button},
      {"programInputFilename", ControlKind::Edit},
      {"programInputFilenameBrowse", ControlKind::Button}};
  EXPECT_EQ(controls, expected);
}

TEST(EditorPage, SpinEditsClampToTheirRange) {
  const ControlLayout* field = findPage("number")->control("numberField");
  // The range is 1 to 100000 with both ends allowed: 0 rises to 1, 100001 falls to 100000 and 77
  // passes unchanged.
  EXPECT_EQ(clampToRange(*field, 0), 1);
  EXPECT_EQ(clampToRange(*field, 100001), 100000);
  EXPECT_EQ(clampToRange(*field, 77), 77);
  testing::FakeEditorPage page;
  // Clamping here depends on the page name and the control name finding a spin edit; 5000000 is
  // then stored as 1000000.
  page.setSpinValue("headtail", "linesOrBytesCount", 5000000);
  EXPECT_EQ(page.values["linesOrBytesCount"], 1000000);
  page.setSpinValue("headtail", "includeOrExclude", 7); // not a spin edit: as given
  EXPECT_EQ(page.values["includeOrExclude"], 7);
}

} // namespace
} // namespace tessik
