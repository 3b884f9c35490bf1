#include "model/file_program_entries.h"
#include "model/parameter_entries.h"
#include "model/value_ranges.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

TEST(ValueRanges, WidthsSizesAndLineLengthsAtAndBeyondTheirEnds) {
  struct Row {
    const char* name;
    std::unique_ptr<TListObject> entry;
    std::string expected;
  };
  auto split = [](std::int32_t size) {
    auto entry = std::make_unique<TSplitObject>(fromFile);
    entry->splitSize = size;
    return entry;
  };
  auto eol = [](std::int32_t from, std::int32_t length) {
    auto entry = std::make_unique<TEOLObject>(fromFile);
    entry->convertFrom = from;
    entry->fixedLength = length;
    return entry;
  };
  Row rows[] = {
      {"width 1", std::make_unique<TNumberObject>(0, 1), ""},
      {"width 100000", std::make_unique<TNumberObject>(5, 100000), ""},
      {"width 0", std::make_unique<TNumberObject>(2, 0),
       "Word wrap (column width 0): width 0 is out of range 1..100000"},
      {"width 100001", std::make_unique<TNumberObject>(3, 100001),
       "Pad to width of 100001: width 100001 is out of range 1..100000"},
      {"negative width", std::make_unique<TNumberObject>(1, -8),
       "Convert Spaces to Tabs (-8): width -8 is out of range 1..100000"},
      {"an id that builds nothing", std::make_unique<TNumberObject>(9, 0), ""},
      {"split 1", split(1), ""},
      {"split 100000000", split(100000000), ""},
      {"split 0", split(0), "size 0 is out of range 1..100000000"},
      {"split -1", split(-1), "size -1 is out of range 1..100000000"},
      {"fixed 99999", eol(4, 99999), ""},
      {"fixed 0", eol(4, 0), "line length 0 is out of range 1..99999"},
      {"not fixed: the length is not used", eol(2, 0), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string problem = row.entry->rangeProblem();
    if (row.expected.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_TRUE(problem.ends_with(row.expected)) << problem;
    }
    if (!problem.empty()) {
      EXPECT_TRUE(problem.starts_with(row.entry->title() + ": ")) << problem;
    }
  }
}

} // namespace
} // namespace tessik
