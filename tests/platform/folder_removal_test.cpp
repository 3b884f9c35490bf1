/*
 * Checks that removeTreeAt deletes a folder with all its content but treats symbolic links as mere
 * entries. The test builds a tree with links leading out of it, removes entries by name relative
 * to an open folder, and then looks at what the links pointed to.
 */
#include "platform/folder_removal.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tessik {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Keeps a folder open for as long as the object lives, since removeTreeAt takes a descriptor and a
// name in that folder. The object owns the descriptor and closes it.
struct OpenFolder {
  explicit OpenFolder(const std::string& path)
      : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~OpenFolder() { ::close(fd); }
  int fd;
};

TEST(FolderRemoval, RemovesATreeButNothingItsLinksName) {
  TempFolder folder;
  folder.write("outside/file.txt", "stays");
  folder.write("outside/tree/deep.txt", "stays too");
  folder.write("doomed/a.txt", "a");
  folder.write("doomed/sub/b.txt", "b");
  folder.write("doomed/sub/subsub/c.txt", "c");
  // Following this link during the removal would delete deep.txt outside the tree.
  fs::create_directory_symlink(folder / "outside/tree", folder / "doomed/sub/folder-link");
  fs::create_symlink(folder / "outside/file.txt", folder / "doomed/file-link");
  fs::create_symlink(folder / "nowhere", folder / "doomed/broken-link");
  // The entry named may be a link itself.
  fs::create_directory_symlink(folder / "outside", folder / "link-entry");
  const OpenFolder open(folder.path());

  EXPECT_TRUE(removeTreeAt(open.fd, "doomed"));
  EXPECT_TRUE(removeTreeAt(open.fd, "link-entry"));
  // A name that does not exist counts as success, because nothing is left to remove.
  EXPECT_TRUE(removeTreeAt(open.fd, "never-there"));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"outside"});
  EXPECT_EQ(testing::readFile(folder / "outside/file.txt"), "stays");
  EXPECT_EQ(testing::readFile(folder / "outside/tree/deep.txt"), "stays too");
  // Only names of entries in the folder: nothing above it or through it.
  EXPECT_FALSE(removeTreeAt(open.fd, ".."));
  EXPECT_FALSE(removeTreeAt(open.fd, "outside/tree"));
  EXPECT_TRUE(fs::exists(folder / "outside/tree/deep.txt"));
}

} // namespace
} // namespace tessik
