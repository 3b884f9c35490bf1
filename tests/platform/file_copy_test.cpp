/*
 * Checks copyWithAttributes on real files in a temporary folder: what the copy takes over from its
 * source, and how the target mode treats a file already there. Failures are read from errno.
 */
#include "platform/file_copy.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace tessik {
namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FileCopy, TheCopyKeepsBytesPermissionsAndTimes) {
  testing::TempFolder folder;
  std::string bytes(200000, '\0');
  // Since 7 and 256 share no factor, the bytes run through all 256 values before repeating: 0, 7,
  // 14 and so on. NUL and line end bytes are thus covered.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  const std::string from = folder.write("a.txt", bytes);
  ASSERT_EQ(::chmod(from.c_str(), 0640), 0);
  // The first entry is the access time, the second the modification time, of which the seconds are
  // compared below.
  const timespec times[2] = {{1000000000, 0}, {1200000000, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, from.c_str(), times, 0), 0);

  ASSERT_TRUE(copyWithAttributes(from, folder / "b.txt", TCopyTarget::MustBeNew));
  EXPECT_EQ(contents(folder / "b.txt"), bytes);
  struct stat st {};
  ASSERT_EQ(::stat((folder / "b.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
}

TEST(FileCopy, ANewCopyNeverReplacesAFileAndAReplacingOneDoes) {
  testing::TempFolder folder;
  const std::string from = folder.write("a.txt", "new");
  const std::string to = folder.write("b.txt", "old");
  // Cleared first so that the value checked afterwards cannot be left over from an earlier call.
  errno = 0;
  EXPECT_FALSE(copyWithAttributes(from, to, TCopyTarget::MustBeNew));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(contents(to), "old");
  EXPECT_TRUE(copyWithAttributes(from, to, TCopyTarget::Replace));
  EXPECT_EQ(contents(to), "new");
  errno = 0;
  EXPECT_FALSE(copyWithAttributes(folder / "missing", folder / "c.txt", TCopyTarget::Replace));
  EXPECT_EQ(errno, ENOENT);
}

} // namespace
} // namespace tessik
