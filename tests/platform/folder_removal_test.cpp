#include "platform/folder_removal.h"
#include "support/temp_folder.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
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

// Waits, a few seconds at most, until `done` holds.
template <class Done> bool eventually(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(FolderRemoval, TreesRemovedInTheBackgroundGoWholeAndHoldNothingOfTheCaller) {
  TempFolder folder;
  folder.write("outside/file.txt", "stays");
  folder.write("outside/tree/deep.txt", "stays too");
  // More entries than one reading of a folder gives.
  for (int i = 0; i < 500; ++i)
    folder.write("runs/.dropped-a/" + std::to_string(i), "original");
  folder.write("runs/.dropped-a/sub/inner", "x");
  fs::create_symlink(folder / "outside/file.txt", folder / "runs/.dropped-a/file-link");
  fs::create_directory_symlink(folder / "outside/tree", folder / "runs/.dropped-a/sub/link");
  folder.write("runs/.dropped-b/journal", "y");
  folder.write("runs/kept/journal", "a run still kept");
  // A pipe whose reader waits for every writer to go, as a caller's output does.
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  folder.write("elsewhere/.dropped-c/1", "original on another volume");
  {
    const OpenFolder runs(folder / "runs");
    const OpenFolder elsewhere(folder / "elsewhere");
    ASSERT_TRUE(removeTreesInBackground({{elsewhere.fd, ".dropped-c"},
                                         {runs.fd, ".dropped-a"},
                                         {runs.fd, ".dropped-b"},
                                         {runs.fd, ".dropped-gone"},
                                         {runs.fd, ".."},
                                         {runs.fd, "kept/journal"}}));
  }
  ::close(pipe[1]);
  char byte;
  EXPECT_EQ(::read(pipe[0], &byte, 1), 0);
  ::close(pipe[0]);
  // Nothing is left for the caller to reap.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_TRUE(eventually([&] { return folder.names("runs") == std::vector<std::string>{"kept"}; }))
      << folder.names("runs").size();
  EXPECT_TRUE(folder.names("elsewhere").empty());
  EXPECT_EQ(testing::readFile(folder / "runs/kept/journal"), "a run still kept");
  EXPECT_EQ(testing::readFile(folder / "outside/file.txt"), "stays");
  EXPECT_EQ(testing::readFile(folder / "outside/tree/deep.txt"), "stays too");
}

} // namespace
} // namespace tessik
