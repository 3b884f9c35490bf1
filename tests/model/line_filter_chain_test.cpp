#include "model/buffer_byte_entries.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/file_program_entries.h"
#include "model/line_filter_chain.h"
#include "model/parameter_entries.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

// Every entry whose filter buffers or rewrites lines builds one once the line filters are in.
TEST(LineFilterChain, EntriesBuildTheLineFilters) {
  for (int id : {31, 34, 39, 41}) {
    EXPECT_NE(TDescriptionObject(id).buildFilters(nullptr, {}), nullptr) << id;
  }
  for (int id : {3, 4, 5}) {
    EXPECT_NE(TNumberObject(id, 40).buildFilters(nullptr, {}), nullptr) << id;
  }
  TDeleteColumnsObject columns(fromFile);
  EXPECT_NE(columns.buildFilters(nullptr, {}), nullptr);
  TSortObject sort(fromFile);
  EXPECT_NE(sort.buildFilters(nullptr, {}), nullptr);
  THeadTailObject head(fromFile);
  EXPECT_NE(head.buildFilters(nullptr, {}), nullptr);
  head.fromEnd = 1;
  EXPECT_NE(head.buildFilters(nullptr, {}), nullptr);
  TDuplicateObject dup(fromFile);
  EXPECT_NE(dup.buildFilters(nullptr, {}), nullptr);
  TMergeObject merge(fromFile);
  merge.fileName = "lines.txt";
  merge.mode = 2;
  EXPECT_NE(merge.buildFilters(nullptr, {}), nullptr);
  merge.mode = 3;
  EXPECT_EQ(merge.buildFilters(nullptr, {}), nullptr);
  TInsertColumnObject column(fromFile);
  column.insertStr = "|";
  EXPECT_NE(column.buildFilters(nullptr, {}), nullptr);
}

std::string runEntry(TListObject& entry, std::string_view input) {
  return testing::runWhole(
             [&](std::unique_ptr<TFilter> tail) { return entry.buildFilters(std::move(tail), {}); },
             input)
      .text();
}

TEST(LineFilterChain, EntriesPassTheirSettings) {
  TDescriptionObject old(31);
  EXPECT_EQ(runEntry(old, "a\r\na\r\nA\r\nb\r\n"), "a\r\nA\r\nb\r\n"); // case-sensitive
  TDescriptionObject reverse(34);
  EXPECT_EQ(runEntry(reverse, "a\r\nb\r\n"), "b\r\na\r\n");
  TDescriptionObject mirror(41);
  EXPECT_EQ(runEntry(mirror, "abc\r\n"), "cba\r\n");

  TSortObject sort(fromFile);
  sort.reverseOrder = true;
  sort.removeDuplicates = true;
  // The repeated "a" is dropped and the rest is sorted downwards, which gives c, b, a.
  EXPECT_EQ(runEntry(sort, "a\r\nc\r\na\r\nb\r\n"), "c\r\nb\r\na\r\n");

  TDuplicateObject dup(fromFile);
  dup.ignoreCase = true;
  EXPECT_EQ(runEntry(dup, "a\r\nA\r\nb\r\n"), "a\r\nb\r\n");
  // Now only the repeats come out: "A" equals the earlier "a" when case is ignored, and "b" has no
  // partner.
  dup.showDuplicates = 1;
  EXPECT_EQ(runEntry(dup, "a\r\nA\r\nb\r\n"), "A\r\n");

  THeadTailObject head(fromFile);
  head.count = 1;
  head.fromEnd = 1;
  EXPECT_EQ(runEntry(head, "a\r\nb\r\nc\r\n"), "c\r\n");
  // With exclude set, the first count lines are dropped instead of kept, so "a" goes and the rest
  // stays.
  head.fromEnd = 0;
  head.exclude = 1;
  EXPECT_EQ(runEntry(head, "a\r\nb\r\nc\r\n"), "b\r\nc\r\n");

  // Id 3 adds the two missing spaces after "ab" and id 5 adds them before it.
  TNumberObject pad(3, 4);
  EXPECT_EQ(runEntry(pad, "ab\r\n"), "ab  \r\n");
  TNumberObject right(5, 4);
  EXPECT_EQ(runEntry(right, "ab\r\n"), "  ab\r\n");
}

TEST(LineFilterChain, UndefinedKindsBuildNothing) {
  EXPECT_EQ(TDescriptionObject(lastConversionId() + 1).buildFilters(nullptr, {}), nullptr);
  EXPECT_EQ(TNumberObject(6, 10).buildFilters(nullptr, {}), nullptr);
  EXPECT_EQ(TNumberObject(-1, 10).buildFilters(nullptr, {}), nullptr);
  TMergeObject merge(fromFile);
  merge.fileName = "x";
  merge.mode = 3;
  EXPECT_EQ(merge.buildFilters(nullptr, {}), nullptr);
}

} // namespace
} // namespace tessik
