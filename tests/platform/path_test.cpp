#include "platform/path.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

TEST(Path, FileAndFolderParts) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/home/ann/a.txt", "/home/ann/", "a.txt"},
      {"a.txt", "", "a.txt"},
      {"/", "/", ""},
      {"dir/", "dir/", ""},
      {"", "", ""},
      {"Clipboard", "", "Clipboard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(extractFilePath(c.path), c.folder);
    EXPECT_EQ(extractFileName(c.path), c.name);
  }
}

} // namespace
} // namespace tessik
