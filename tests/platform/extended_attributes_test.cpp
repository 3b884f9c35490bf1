#include "platform/extended_attributes.h"
#include "platform/file_copy.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {
namespace {

using testing::aclAndUserAttributes;
using testing::TempFolder;

int shell(const std::string& command) {
  return std::system(command.c_str());
}

// A file with an ACL whose mask is wider than its owning group (so a lost ACL shows as a
// widened group) and user attributes, one of them binary.
std::string decoratedFile(const TempFolder& folder, const std::string& name, mode_t mode) {
  const std::string path = folder.write(name, "old text\n");
  EXPECT_EQ(shell("setfacl -m u:4321:rw,g::r,m::rw '" + path + "' && setfattr -n user.origin -v " +
                  "'where it came from' '" + path + "' && setfattr -n user.blob -v 0x00ff0a '" +
                  path + "'"),
            0);
  // The mode's group bits are the ACL's mask: chmod keeps the ACL and sets the mask.
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  return path;
}

// The file systems the results are tested on: the temporary folder's and a tmpfs.
std::vector<std::unique_ptr<TempFolder>> testedFolders() {
  std::vector<std::unique_ptr<TempFolder>> folders;
  folders.push_back(std::make_unique<TempFolder>());
  if (::access("/dev/shm", W_OK) == 0)
    folders.push_back(std::make_unique<TempFolder>("/dev/shm"));
  std::erase_if(
      folders, [](const auto& folder) { return !testing::extendedAttributesWork(folder->path()); });
  return folders;
}

enum class Placing { AtOnce, AttributesFirst };

TEST(ExtendedAttributes, AResultInPlaceKeepsTheOriginalsAclAndUserAttributes) {
  const auto folders = testedFolders();
  if (folders.empty())
    GTEST_SKIP() << "setfacl or setfattr missing, or no file system here takes them";
  for (const auto& folder : folders) {
    for (const Placing placing : {Placing::AtOnce, Placing::AttributesFirst}) {
      SCOPED_TRACE(folder->path() + (placing == Placing::AtOnce ? " at once" : " in a group"));
      const std::string target = decoratedFile(*folder, "a.txt", 0640);
      const std::string before = aclAndUserAttributes(target);
      ASSERT_NE(before.find("group::r--"), std::string::npos) << before;
      ASSERT_NE(before.find("user.blob"), std::string::npos) << before;
      TFileInfo info;
      ASSERT_TRUE(fileInfo(target, info));

      TTempFile temp;
      temp.create(folder->path());
      ASSERT_TRUE(temp.write("new text\n"));
      if (placing == Placing::AttributesFirst) {
        ASSERT_TRUE(temp.setAttributes(target, &info, false));
        ASSERT_TRUE(temp.flush());
        ASSERT_TRUE(temp.place(target, &info, false));
      } else {
        ASSERT_TRUE(temp.putInPlace(target, &info, false));
      }
      EXPECT_EQ(testing::readFile(target), "new text\n");
      EXPECT_EQ(aclAndUserAttributes(target), before);
      struct stat st {};
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      ::unlink(target.c_str());
    }
  }
}

TEST(ExtendedAttributes, OnlyAResultInPlaceTakesThem) {
  const auto folders = testedFolders();
  if (folders.empty())
    GTEST_SKIP() << "setfacl or setfattr missing, or no file system here takes them";
  const TempFolder& folder = *folders.front();
  const std::string input = decoratedFile(folder, "a.txt", 0640);
  TFileInfo info;
  ASSERT_TRUE(fileInfo(input, info));
  // A result under a new name, over a file of its own.
  const std::string other = folder.write("a.htm", "other\n");
  TTempFile temp;
  temp.create(folder.path());
  ASSERT_TRUE(temp.write("new\n"));
  ASSERT_TRUE(temp.putInPlace(other, &info, false));
  const std::string result = aclAndUserAttributes(other);
  EXPECT_EQ(result.find("user:4321"), std::string::npos) << result;
  EXPECT_EQ(result.find("user."), std::string::npos) << result;
}

TEST(ExtendedAttributes, AnOriginalWithoutAnAclGetsNoneFromADefaultAclOfItsFolder) {
  const auto folders = testedFolders();
  if (folders.empty())
    GTEST_SKIP() << "setfacl or setfattr missing, or no file system here takes them";
  const TempFolder& folder = *folders.front();
  const std::string target = folder.write("a.txt", "old\n");
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  const std::string before = aclAndUserAttributes(target);
  // Set after the original was made: only the temporary file inherits it.
  ASSERT_EQ(shell("setfacl -d -m u:4321:rwx '" + folder.path() + "'"), 0);
  TFileInfo info;
  ASSERT_TRUE(fileInfo(target, info));
  TTempFile temp;
  temp.create(folder.path());
  ASSERT_TRUE(temp.write("new\n"));
  ASSERT_TRUE(temp.putInPlace(target, &info, false));
  EXPECT_EQ(aclAndUserAttributes(target), before);
}

TEST(ExtendedAttributes, AReadOnlyOriginalKeepsThemForAnOrdinaryUser) {
  const auto folders = testedFolders();
  if (folders.empty())
    GTEST_SKIP() << "setfacl or setfattr missing, or no file system here takes them";
  const TempFolder& folder = *folders.front();
  const std::string work = folder.makeFolder("work");
  ASSERT_EQ(::chmod(folder.path().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(work.c_str(), 0777), 0);
  const int code = testing::runInChild([&] {
    if (!testing::becomeUnprivileged())
      return 77;
    const std::string target = work + "a.txt";
    testing::writeFile(target, "old\n");
    if (shell("setfattr -n user.note -v kept '" + target + "'") != 0)
      return 2;
    ::chmod(target.c_str(), 0444);
    const std::string before = aclAndUserAttributes(target);
    TFileInfo info;
    fileInfo(target, info);
    TTempFile temp;
    temp.create(work);
    temp.write("new\n");
    if (!temp.putInPlace(target, &info, false))
      return 3;
    return aclAndUserAttributes(target) == before && before.find("user.note") != std::string::npos
               ? 0
               : 4;
  });
  if (code == 77)
    GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(code, 0);
}

TEST(ExtendedAttributes, ACopyOnAnotherFileSystemKeepsOwnerAclAndAttributes) {
  const auto folders = testedFolders();
  if (folders.size() < 2 || ::geteuid() != 0)
    GTEST_SKIP() << "needs root and two file systems that take ACLs";
  const std::string from = decoratedFile(*folders[1], "a.txt", 0640);
  ASSERT_EQ(::chown(from.c_str(), 4321, 4322), 0);
  const std::string to = *folders[0] / "kept";
  ASSERT_TRUE(copyWithAttributes(from, to, TCopyTarget::MustBeNew));
  EXPECT_EQ(aclAndUserAttributes(to), aclAndUserAttributes(from));
  struct stat st {};
  ASSERT_EQ(::stat(to.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ExtendedAttributes, AFileSystemWithoutThemReadsAsNone) {
  // /proc takes no extended attributes at all.
  TExtendedAttributes none;
  int error = 0;
  EXPECT_TRUE(none.read("/proc/self/status", error)) << error;
  EXPECT_FALSE(none.hasAcl());
  EXPECT_EQ(none.userAttributeCount(), 0u);
}

} // namespace
} // namespace tessik
