/*
 * Checks that TDroppedRuns deletes the named run folders completely, leaves other runs alone and
 * never reaches through a symbolic link. keepPace lets a run do part of the work as it goes;
 * whatever is left must be gone once the object is destroyed.
 */
#include "run/dropped_runs.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace tessik {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(DroppedRuns, AllGoesWhetherTheRunHelpsOrNotAndNothingLinksName) {
  // With 0 nothing is deleted along the way, 50 stops short of the 200 files, and 1000 goes on
  // after everything has been removed.
  for (const int kept : {0, 50, 1000}) {
    SCOPED_TRACE(kept);
    TempFolder folder;
    folder.write("outside/precious.txt", "keep me");
    folder.write("outside/tree/deep.txt", "keep me too");
    for (int i = 0; i < 200; ++i)
      folder.write("runs/.dropped-a/" + std::to_string(i), "original");
    folder.write("runs/.dropped-a/sub/inner", "x");
    // The links must be removed as links; following either would delete the files outside.
    fs::create_symlink(folder / "outside/precious.txt", folder / "runs/.dropped-a/file-link");
    fs::create_directory_symlink(folder / "outside/tree", folder / "runs/.dropped-a/sub/link");
    folder.write("runs/.dropped-b/journal", "y");
    folder.write("runs/20260101-000000.000000000-1/journal", "a run still kept");
    {
      // No folder called .dropped-gone exists, so a missing name must not stop the others. The
      // closing brace destroys the object before the checks.
      TDroppedRuns dropped(::open((folder / "runs").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                           {".dropped-a", ".dropped-b", ".dropped-gone"});
      for (int i = 1; i <= kept; ++i)
        dropped.keepPace(static_cast<std::size_t>(i));
    }
    EXPECT_EQ(folder.names("runs"), std::vector<std::string>{"20260101-000000.000000000-1"});
    EXPECT_EQ(testing::readFile(folder / "outside/precious.txt"), "keep me");
    EXPECT_EQ(testing::readFile(folder / "outside/tree/deep.txt"), "keep me too");
  }
}

} // namespace
} // namespace tessik
