/*
 * Checks how names become file list entries, how list files are read and written, and how rows are
 * dragged.
 */
#include "model/file_list.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::TempFolder;

TEST(FileListTest, FoldersGetTheirPatternAndOtherEntriesStay) {
  TempFolder folder;
  const std::string sub = folder.makeFolder("sub");
  // Cuts the final slash, so both spellings of one folder are tried and must end in the same
  // pattern.
  const std::string plain = sub.substr(0, sub.size() - 1);
  EXPECT_EQ(fileListEntry(plain), plain + "/*.*");
  EXPECT_EQ(fileListEntry(sub), sub + "*.*");
  EXPECT_EQ(fileListEntry(folder / "nothing.txt"), folder / "nothing.txt");
  EXPECT_EQ(fileListEntry(folder / "s*"), folder / "s*");
  EXPECT_EQ(folderPattern("/data/"), "/data/*.*");
}

TEST(FileListTest, ListFilesKeepBlankLinesAndAreWrittenWithCrLf) {
  TempFolder folder;
  const std::string list = folder.write("list.txt", "a.txt\r\n\nb*.txt\r\rlast\r\n\r\n");
  // CR LF, LF and CR each end a line, so the lone LF after a.txt and the second CR after b*.txt
  // both give an empty row. Nothing follows the last line end, so no seventh row appears.
  const std::vector<std::string> expected{"a.txt", "", "b*.txt", "", "last", ""};
  EXPECT_EQ(readFileListFile(list), expected);
  saveFileListFile(folder / "saved.txt", expected);
  EXPECT_EQ(testing::readFile(folder / "saved.txt"), "a.txt\r\n\r\nb*.txt\r\n\r\nlast\r\n\r\n");
  EXPECT_THROW(readFileListFile(folder / "missing.txt"), std::exception);
}

TEST(FileListTest, DraggingMovesARowOrPutsItAtTheEnd) {
  std::vector<std::string> rows{"a", "b", "c"};
  // Target 3 is one past the last row and means the end.
  EXPECT_TRUE(moveFileRow(rows, 0, 3));
  EXPECT_EQ(rows, (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_TRUE(moveFileRow(rows, 2, 0));
  EXPECT_EQ(rows, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(moveFileRow(rows, 3, 0));
}

} // namespace
} // namespace tessik
