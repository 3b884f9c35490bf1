#include "model/description_entries.h"
#include "model/filter_list_document.h"
#include "model/registry_store.h"
#include "run/text_preview.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tessik {
namespace {

// A star marks a changed row, and "~" stands for a side that has no line, which keeps it apart
// from an empty line. Line ends are not shown, so they need checks of their own.
std::string rowsText(const TTextPreview& preview) {
  std::string text;
  for (const TPreviewRow& row : preview.rows)
    text += (row.changed ? "* " : "  ") + (row.hasBefore ? row.before : "~") + " | " +
            (row.hasAfter ? row.after : "~") + "\n";
  return text;
}

TEST(TextPreview, LinesUpBeforeAndAfterAndMarksTheChangedRows) {
  std::string before;
  std::string after;
  for (int i = 0; i < 12; ++i) {
    before += "line " + std::to_string(i) + "\n";
    if (i == 2)
      after += "two\nextra\n";
    else if (i != 9)
      after += "line " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(rowsText(lineUp(before, after)), "  line 0 | line 0\n"
                                             "  line 1 | line 1\n"
                                             "* line 2 | two\n"
                                             "* ~ | extra\n"
                                             "  line 3 | line 3\n"
                                             "  line 4 | line 4\n"
                                             "  line 5 | line 5\n"
                                             "  line 6 | line 6\n"
                                             "  line 7 | line 7\n"
                                             "  line 8 | line 8\n"
                                             "* line 9 | ~\n"
                                             "  line 10 | line 10\n"
                                             "  line 11 | line 11\n");
  // With the minus and plus of a diff in front, these lines would read "---x" and "+++x", much
  // like its file headers. They must still count as content.
  EXPECT_EQ(rowsText(lineUp("--x\r\n", "++x\r\n")), "* --x | ++x\n");
  // A changed row keeps its ends, which may be all that changed.
  const TTextPreview ends = lineUp("a\r\nb", "a\nb\n");
  // The checks below index the rows, so a wrong count has to stop the test here.
  ASSERT_EQ(ends.rows.size(), 2u);
  EXPECT_EQ(ends.rows[0].beforeEnd + "|" + ends.rows[0].afterEnd, "\r\n|\n");
  // The last line had no end before and gains one, so the row's text is equal on both sides and
  // just the end differs.
  EXPECT_EQ(ends.rows[1].beforeEnd + "|" + ends.rows[1].afterEnd, "|\n");
  // The explicit length keeps the zero byte in the string. One such byte on one side is enough to
  // make the result binary.
  EXPECT_TRUE(lineUp(std::string("a\0", 2), "a").binary);
}

TEST(TextPreview, ConvertsTheFirstMegabyteWithTheListsConversions) {
  // The entries read their remembered values from a settings file of this test's own.
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() /
      ("tessik_text_preview_" + std::to_string(::getpid()) + ".ini");
  ::setenv("TESSIK_SETTINGS", settings.c_str(), 1);
  TRegistryStore store;
  TFilterListDocument list{store};
  list.resetFilterList();
  list.addFilter(std::make_unique<TDescriptionObject>(5)); // upper case
  const TTextPreview preview = previewText(list, "same 1\nabc\n");
  EXPECT_EQ(rowsText(preview), "* same 1 | SAME 1\n* abc | ABC\n");
  EXPECT_FALSE(preview.truncated);
  // Ten bytes over the limit with no line end give a single row, cut in the middle of the line.
  // Upper case keeps the number of bytes, so the size of the after side shows how much input was
  // taken.
  const TTextPreview big = previewText(list, std::string(kPreviewBytes + 10, 'a'));
  EXPECT_TRUE(big.truncated);
  ASSERT_EQ(big.rows.size(), 1u);
  EXPECT_EQ(big.rows[0].after.size(), kPreviewBytes);
  std::filesystem::remove(settings);
}

} // namespace
} // namespace tessik
