#include "model/buffer_byte_entries.h"
#include "model/description_entries.h"
#include "model/file_program_entries.h"
#include "model/line_filter_chain.h"
#include "model/parameter_entries.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

// Every entry whose filter buffers or rewrites lines builds one once the line filters are in.
TEST(LineFilterChain, EntriesBuildTheLineFilters) {
  if (!lineFiltersAvailable()) {
    GTEST_SKIP() << "the line filters are not part of this build";
  }
  for (int id : {31, 34, 39, 41}) {
    EXPECT_NE(TDescriptionObject(id).add_filter(nullptr, {}), nullptr) << id;
  }
  for (int id : {3, 4, 5}) {
    EXPECT_NE(TNumberObject(id, 40).add_filter(nullptr, {}), nullptr) << id;
  }
  TDeleteColumnsObject columns(fromFile);
  EXPECT_NE(columns.add_filter(nullptr, {}), nullptr);
  TSortObject sort(fromFile);
  EXPECT_NE(sort.add_filter(nullptr, {}), nullptr);
  THeadTailObject head(fromFile);
  EXPECT_NE(head.add_filter(nullptr, {}), nullptr);
  head.fromEnd = 1;
  EXPECT_NE(head.add_filter(nullptr, {}), nullptr);
  TDuplicateObject dup(fromFile);
  EXPECT_NE(dup.add_filter(nullptr, {}), nullptr);
  TMergeObject merge(fromFile);
  merge.fileName = "lines.txt";
  merge.mode = 2;
  EXPECT_NE(merge.add_filter(nullptr, {}), nullptr);
  merge.mode = 3;
  EXPECT_EQ(merge.add_filter(nullptr, {}), nullptr);
  TInsertColumnObject column(fromFile);
  column.insertStr = "|";
  EXPECT_NE(column.add_filter(nullptr, {}), nullptr);
}

TEST(LineFilterChain, ExecuteEntryBuildsTheProgramFilter) {
  if (!executeProgramAvailable()) {
    GTEST_SKIP() << "the external program filter is not part of this build";
  }
  TExecuteObject exec(fromFile);
  exec.commandLine = "sort";
  EXPECT_NE(exec.add_filter(nullptr, {}), nullptr);
}

TEST(LineFilterChain, UndefinedKindsBuildNothing) {
  EXPECT_EQ(buildLineConversion(30, nullptr), nullptr);
  EXPECT_EQ(buildWidthFilter(2, 10, nullptr), nullptr);
  EXPECT_EQ(buildLinesFoundIn(0, "x", nullptr), nullptr);
}

} // namespace
} // namespace tessik
