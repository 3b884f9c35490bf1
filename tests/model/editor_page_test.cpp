#include "fake_editor_page.h"
#include "model/editor_page.h"
#include "model/entry_catalogue.h"
#include "model/settings_store.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>

namespace tessik {
namespace {

// The pages in the notebook's order: those of the original format, then the character set and
// pattern pages.
TEST(EditorPage, EveryPageOfTheNotebook) {
  const std::vector<std::string> names = {
      "desc",     "string",       "number", "eol",        "linenumber",     "deletecolumn",
      "headtail", "maths",        "sort",   "search",     "duplicatelines", "split",
      "merge",    "execute",      "input",  "output",     "comment",        "map",
      "charset",  "insertcolumn", "regex",  "linepattern"};
  std::vector<std::string> found;
  for (const PageLayout& page : editorPages()) {
    found.push_back(page.name);
    EXPECT_EQ(findPage(page.name), &page);
  }
  EXPECT_EQ(found, names);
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
  // Every spin edit, with the range the editor gives it.
  const std::map<std::string, std::pair<int, int>> ranges = {
      {"numberField", {1, 100000}},
      {"fixedLineLength", {1, 99999}},
      {"firstLineNumber", {0, 10000}},
      {"lineNumberIncrement", {1, 1000}},
      {"param1", {1, 10000}},
      {"param2", {1, 10000}},
      {"linesOrBytesCount", {1, 1000000}},
      {"mathsOperand", {0, 255}},
      {"dupIgnoreLeadingChars", {0, 10000}},
      {"splitSize", {1, 100000000}},
      {"insertPos", {INT_MIN, INT_MAX}},
  };
  std::map<std::string, std::pair<int, int>> found;
  for (const PageLayout& page : editorPages()) {
    for (const ControlLayout& c : page.controls) {
      if (c.kind == ControlKind::SpinEdit) {
        found[c.name] = {c.minValue, c.maxValue};
      }
    }
  }
  EXPECT_EQ(found, ranges);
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
  const TValueRange width{1, 100000};
  EXPECT_EQ(width.clamp(0), 1);
  EXPECT_EQ(width.clamp(100001), 100000);
  EXPECT_EQ(width.clamp(77), 77);
  testing::FakeEditorPage page;
  page.setSpinValue("linesOrBytesCount", 5000000, TValueRange{1, 1000000});
  EXPECT_EQ(page.values["linesOrBytesCount"], 1000000);
}

// A spin edit offers the range of the field it shows, whatever variant of its kind shows it.
TEST(EditorPage, SpinEditsTakeTheRangesOfTheirFields) {
  TMemorySettingsStore settings;
  for (const TEntryKind* kind : entryKinds()) {
    std::vector<std::unique_ptr<TListObject>> shown;
    shown.push_back(kind->readFromFile());
    if (kind->makeNew && kind->variants) {
      for (const TEntryVariant& variant : kind->variants()) {
        shown.push_back(kind->makeNew(variant.tag, settings));
      }
    }
    for (const auto& entry : shown) {
      SCOPED_TRACE(std::string(entry->title()));
      const PageLayout* page = findPage(entry->pageName());
      if (!page) {
        continue;
      }
      for (const ControlLayout& c : page->controls) {
        if (c.kind != ControlKind::SpinEdit) {
          continue;
        }
        const std::optional<TValueRange> range = entry->controlRange(c.name);
        ASSERT_TRUE(range.has_value()) << c.name;
        EXPECT_EQ(range->lowest, c.minValue) << c.name;
        EXPECT_EQ(range->highest, c.maxValue) << c.name;
      }
    }
  }
}

} // namespace
} // namespace tessik
