#include "fake_editor_page.h"
#include "filters/buffered_line_filters.h"
#include "filters/byte_filters.h"
#include "filters/include_exclude_lines.h"
#include "filters/line_filters.h"
#include "model/buffer_byte_entries.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::FakeEditorPage;
using testing::SettingsTest;

TEST(BufferByteEntries, Captions) {
  THeadTailObject head(fromFile);
  head.count = 10;
  EXPECT_EQ(head.title(), "Include 10 lines from start of file");
  head.exclude = 1;
  head.count = 5;
  head.countsCharacters = 1;
  head.fromEnd = 1;
  EXPECT_EQ(head.title(), "Exclude 5 chars from end of file");

  TSortObject sort(fromFile);
  EXPECT_EQ(sort.title(), "Sort in normal order");
  sort.removeDuplicates = true;
  EXPECT_EQ(sort.title(), "Sort in normal order, remove duplicates");
  sort.reverseOrder = true;
  EXPECT_EQ(sort.title(), "Sort in reverse order, remove duplicates");

  TMathsObject maths(fromFile);
  maths.operation = 5;
  maths.operand = 32;
  EXPECT_EQ(maths.title(), "Char maths: Xor 32");
  maths.operation = 8;
  EXPECT_EQ(maths.title(), "Char maths: Not");
  maths.operation = 12;
  maths.operand = 3;
  EXPECT_EQ(maths.title(), "Char maths: Rotate right 3");
  maths.operation = 13;
  EXPECT_EQ(maths.title(), "Char maths:  3");
}

TEST_F(SettingsTest, HeadTailRemembersItsChoices) {
  THeadTailObject head{testing::settingsFile()};
  EXPECT_EQ(head.title(), "Include 10 lines from start of file");
  FakeEditorPage page;
  head.showOnPage(page);
  page.values["includeOrExclude"] = 1;
  page.values["StartOrEndOfFile"] = 1;
  head.takeFromPage(page, testing::settingsFile());
  EXPECT_EQ(THeadTailObject(testing::settingsFile()).title(), "Exclude 10 lines from end of file");
}

TEST_F(SettingsTest, MathsShowCallsItsHandler) {
  TMathsObject maths{testing::settingsFile()};
  FakeEditorPage page;
  maths.showOnPage(page);
  EXPECT_EQ(page.handlers, std::vector<std::string>{"mathsOperationChange"});
  EXPECT_EQ(page.activePage, "maths");
  EXPECT_EQ(maths.title(), "Char maths: + 0");
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

std::string runEntry(TListObject& entry, std::string_view input) {
  return testing::runWhole(
             [&](std::unique_ptr<TFilter> tail) { return entry.buildFilters(std::move(tail), {}); },
             input)
      .text();
}

TEST(BufferByteEntries, HeadTailPicksLineOrByteFilter) {
  struct Case {
    int countsCharacters;
    int fromEnd;
    const std::type_info& filter;
  };
  const Case cases[] = {{0, 0, typeid(TIncludeExcludeLinesFromStart)},
                        {1, 0, typeid(TIncludeExcludeBytesFromStart)},
                        {0, 1, typeid(TIncludeExcludeLinesFromEnd)},
                        {1, 1, typeid(TIncludeExcludeBytesFromEnd)}};
  for (const Case& c : cases) {
    THeadTailObject head(fromFile);
    head.countsCharacters = c.countsCharacters;
    head.fromEnd = c.fromEnd;
    std::unique_ptr<TFilter> filter = head.buildFilters(nullptr, {});
    EXPECT_EQ(typeid(*filter), c.filter) << c.countsCharacters << c.fromEnd;
  }
  TSortObject sort(fromFile);
  std::unique_ptr<TFilter> sorter = sort.buildFilters(nullptr, {});
  EXPECT_EQ(typeid(*sorter), typeid(TSortLines));
  TMathsObject maths(fromFile);
  std::unique_ptr<TFilter> byteMaths = maths.buildFilters(nullptr, {});
  EXPECT_EQ(typeid(*byteMaths), typeid(TMathsOperation));
}

TEST(BufferByteEntries, BuildTheirFilters) {
  TMathsObject maths(fromFile);
  maths.operation = 5;
  maths.operand = 32;
  EXPECT_EQ(runEntry(maths, "aB"), "Ab");

  THeadTailObject head(fromFile);
  head.count = 3;
  head.countsCharacters = 1;
  EXPECT_EQ(runEntry(head, "abcdef"), "abc");
  head.fromEnd = 1;
  EXPECT_EQ(runEntry(head, "abcdef"), "def");
  head.exclude = 1;
  EXPECT_EQ(runEntry(head, "abcdef"), "abc");
}

} // namespace
} // namespace tessik
