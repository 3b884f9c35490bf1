/*
 * Checks, on plain strings, how a path divides into folder and name and, against a few fixed
 * system paths, the wildcard and existence queries.
 */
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
  // The folder part keeps its last slash, so folder plus name gives back the path: "/home/ann/" +
  // "a.txt". Without a slash the whole text is the name.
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

TEST(Path, WildcardsExistenceAndFolders) {
  EXPECT_TRUE(hasWildcards("/a/*.txt"));
  EXPECT_TRUE(hasWildcards("a?"));
  EXPECT_FALSE(hasWildcards("/a/b.txt"));
  EXPECT_TRUE(pathExists("/dev/null"));
  EXPECT_TRUE(pathExists("/"));
  EXPECT_FALSE(pathExists("/no/such/path"));
  EXPECT_TRUE(isFolder("/"));
  EXPECT_FALSE(isFolder("/dev/null"));
  EXPECT_FALSE(isFolder(""));
  EXPECT_FALSE(isFolder("/no/such/path"));
}

} // namespace
} // namespace tessik
