#include "platform/file_system.h"
#include "platform/write_watch.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {
namespace {

using testing::TempFolder;

TEST(Wildcards, MatchAsTheUsersPlatformDoes) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // The long row of a's is a name that nearly matches a pattern with many stars. A matcher that
  // tried every way to divide the a's among the stars would take extremely long to say no.
  const Case cases[] = {
      // "*.*" is every name, with or without a dot.
      {"readme", "*.*", true},
      {"a.txt", "*.*", true},
      {".profile", "*.*", true},
      {"readme", "readme.*", true},
      {"readme.md", "readme.*", true},
      {"readme", "*", true},
      {"", "*", true},
      // '?' is exactly one character.
      {"a1.txt", "a?.txt", true},
      {"a.txt", "a?.txt", false},
      {"a12.txt", "a?.txt", false},
      // '*' is any run, also inside the name and several times.
      {"report.doc.txt", "*.txt", true},
      {"report.doc", "*.txt", false},
      {"abcabd", "*ab?", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
      // Names are compared as the file system stores them.
      {"A.TXT", "*.txt", false},
      {"b.txt", "a*", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(matchesWildcard(c.name, c.pattern), c.matches);
  }
}

TEST(FolderListing, SortedWithDotFilesAndKinds) {
  TempFolder folder;
  folder.write("b.txt", "b");
  folder.write(".hidden", "h");
  folder.write("a.txt", "a");
  folder.makeFolder("sub");
  // A relative link target is resolved from the link's own folder, so this one reaches the a.txt
  // beside it.
  ASSERT_EQ(symlink("a.txt", (folder / "link").c_str()), 0);
  ASSERT_EQ(symlink("missing", (folder / "dangling").c_str()), 0);

  std::vector<TFolderEntry> entries;
  int error = 0;
  ASSERT_TRUE(listFolder(folder.path(), entries, error));
  std::vector<std::string> names;
  for (const auto& entry : entries)
    names.push_back(entry.name);
  // The names come in byte order, with the dot before the letters. The indexes below rely on it: 1
  // is a.txt, 3 dangling, 4 link and 5 sub.
  EXPECT_EQ(names,
            (std::vector<std::string>{".hidden", "a.txt", "b.txt", "dangling", "link", "sub"}));
  EXPECT_TRUE(entries[1].isFile);
  // A link that leads nowhere is still listed, but counts as neither file nor folder.
  EXPECT_FALSE(entries[3].isFile || entries[3].isFolder);
  EXPECT_TRUE(entries[4].isFile && entries[4].isLink);
  EXPECT_TRUE(entries[5].isFolder);

  EXPECT_FALSE(listFolder(folder / "none/", entries, error));
  EXPECT_EQ(error, ENOENT);
}

TEST(TempFile, IsExclusiveAndPrivateUntilPutInPlace) {
  TempFolder folder;
  for (const TTemporaryNaming naming :
       {TTemporaryNaming::UnnamedWherePossible, TTemporaryNaming::Named}) {
    const bool named = naming == TTemporaryNaming::Named;
    SCOPED_TRACE(named ? "named" : "unnamed");
    TTempFile first, second;
    first.create(folder.path(), naming);
    second.create(folder.path(), naming);
    struct stat a, b;
    ASSERT_EQ(fstat(first.descriptor(), &a), 0);
    ASSERT_EQ(fstat(second.descriptor(), &b), 0);
    EXPECT_NE(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_mode & 0777, 0600u);
    // Where the system makes unnamed files the folder shows nothing while they are written.
    EXPECT_EQ(first.path().empty(), !named);
    if (named) {
      EXPECT_TRUE(isTemporaryFileName(first.path().substr(folder.path().size())));
    }
    second.discard();
    EXPECT_EQ(testing::tempFilesIn(folder.path()).size(), named ? 1u : 0u);
    ASSERT_TRUE(first.putInPlace(folder / "placed", nullptr, false));
    EXPECT_TRUE(testing::tempFilesIn(folder.path()).empty());
  }
}

TEST(TempFile, ANamedOneIsRemovedByALaterRunOnlyOnceItsProcessHasGone) {
  TempFolder folder;
  TTempFile live;
  live.create(folder.path(), TTemporaryNaming::Named);
  EXPECT_FALSE(removeStaleTemporaryFile(live.path()));
  // A child makes one and dies without a chance to remove it, as under kill -9.
  const int code = testing::runInChild([&] {
    auto* left = new TTempFile;
    left->create(folder.path(), TTemporaryNaming::Named);
    ::_exit(left->write("half") ? 0 : 1);
    return 1;
  });
  ASSERT_EQ(code, 0);
  std::vector<std::string> names = testing::tempFilesIn(folder.path());
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names)
    EXPECT_EQ(removeStaleTemporaryFile(folder / name), folder / name != live.path()) << name;
  EXPECT_EQ(testing::tempFilesIn(folder.path()).size(), 1u);
  EXPECT_TRUE(live.putInPlace(folder / "placed", nullptr, false));
  EXPECT_FALSE(isTemporaryFileName("TSK123abc.TMP.txt"));
  EXPECT_TRUE(isTemporaryFileName("TSK123abc.TMP"));
  EXPECT_FALSE(isTemporaryFileName("TSK12-abc.TMP"));
}

TEST(TempFile, LookingForStaleOnesLeavesAPlacingRunsLeaseAlone) {
  // For the moment of its exchange a temporary name holds the original a run replaces, which the
  // run holds locked and watches through a read lease. Another run's look for stale temporary
  // files must not break that lease: the run would take its original for changed by another
  // program and drop its result.
  TempFolder folder;
  const std::string path = folder.write("TSKab12cd.TMP", "original");
  const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const TWriteWatch watch(path);
  if (!watch.leased())
    GTEST_SKIP() << "no leases on this file system";
  const auto stamp = TFileStamp::of(path);
  ASSERT_TRUE(stamp);
  EXPECT_FALSE(removeStaleTemporaryFile(path));
  EXPECT_TRUE(watch.untouchedSince(*stamp));
  EXPECT_EQ(testing::readFile(path), "original");
  ::close(held);
}

TEST(TempFile, TakesTheOriginalsModeAndTimeWhenPutInPlace) {
  TempFolder folder;
  const std::string target = folder.write("a.txt", "old");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  // UTIME_OMIT leaves the access time alone. The odd nanoseconds show that the modification time
  // is carried over in full, not cut to seconds.
  const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
  TFileInfo info;
  // Must be read before the temporary file takes over the name, because afterwards the original's
  // mode and time are gone.
  ASSERT_TRUE(fileInfo(target, info));

  TTempFile temp;
  temp.create(folder.path());
  ASSERT_TRUE(temp.write("new"));
  ASSERT_TRUE(temp.putInPlace(target, &info, true));
  EXPECT_EQ(testing::readFile(target), "new");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  EXPECT_TRUE(testing::tempFilesIn(folder.path()).empty());
}

TEST(TempFile, WithoutAnOriginalGetsTheModeOfANewFile) {
  TempFolder folder;
  // The mask belongs to the whole process, so it is fixed for this test and then put back. With
  // 022 a new file gets 0666 less 022, which is 0644, instead of the 0600 of the temporary file.
  const mode_t mask = umask(022);
  TTempFile temp;
  temp.create(folder.path());
  ASSERT_TRUE(temp.putInPlace(folder / "new.txt", nullptr, false));
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat((folder / "new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(TempFile, ShortWriteIsReportedWithTheSystemsReason) {
  TempFolder folder;
  const int code = testing::runInChild([&] {
    // By default this signal ends a process that exceeds its file size limit. Ignored, it lets the
    // write fail with EFBIG, which is the error wanted here.
    signal(SIGXFSZ, SIG_IGN);
    // The limit holds for the whole process, hence the child. Of the 2000 bytes written below only
    // 1000 fit.
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    TTempFile temp;
    temp.create(folder.path());
    if (temp.write(std::string(2000, 'x')))
      return 1;
    // The exit code tells the failures apart: 1 means the write claimed success, 2 that it gave
    // another error.
    return temp.error() == EFBIG ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
}

TEST(TempFile, AreRemovedAtAHardStopWhileTheFilesPutInPlaceStay) {
  TempFolder folder;
  // Named ones, as a file system without unnamed files has them.
  TTempFile open;
  open.create(folder.path(), TTemporaryNaming::Named);
  ASSERT_TRUE(open.write("half"));
  TTempFile done;
  done.create(folder.path(), TTemporaryNaming::Named);
  ASSERT_TRUE(done.write("whole"));
  ASSERT_TRUE(done.putInPlace(folder / "target", nullptr, false));
  TTempFile dropped;
  dropped.create(folder.path());
  dropped.discard();
  removeTemporaryFiles();
  EXPECT_TRUE(testing::tempFilesIn(folder.path()).empty());
  EXPECT_EQ(testing::readFile(folder / "target"), "whole");
}

TEST(TempFile, CannotBeCreatedInAMissingFolder) {
  TempFolder folder;
  TTempFile temp;
  try {
    temp.create(folder / "none/");
    FAIL() << "created";
  } catch (const TFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot create a file in " + folder / "none/" + ": " + std::strerror(ENOENT));
    EXPECT_EQ(temp.error(), ENOENT);
  }
}

TEST(TempFile, AcrossFileSystemsIsCopiedBesideTheTarget) {
  // /dev/shm is a memory file system on Linux; skip where it is the same as the temp folder's.
  TempFolder folder;
  struct stat a, b;
  // Two folders with the same device number share a file system, where a plain rename would do and
  // the copying would go untested.
  if (stat("/dev/shm", &b) != 0 || stat(folder.path().c_str(), &a) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system";
  // The process number keeps test runs at the same time from using one target.
  const std::string target = "/dev/shm/tessik-test-" + std::to_string(getpid());
  TTempFile temp;
  temp.create(folder.path());
  ASSERT_TRUE(temp.write("moved"));
  EXPECT_TRUE(temp.putInPlace(target, nullptr, false));
  EXPECT_EQ(testing::readFile(target), "moved");
  EXPECT_TRUE(testing::tempFilesIn(folder.path()).empty());
  // The copy beside the target must not leave a temporary file of its own behind.
  EXPECT_TRUE(testing::tempFilesIn("/dev/shm").empty());
  // The target lies outside the temporary folder, so it has to be removed by hand.
  unlink(target.c_str());
}

TEST(TempFile, ReplacesTheFileReadOnlyWhileNoOtherProgramWritesIt) {
  // What another program does to the file read between its reading and its replacement.
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> meanwhile;
    bool replaced;
    const char* left; // the text the name holds at the end
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, true, "new"},
      {"rewritten", [](const std::string& path) { testing::writeFile(path, "theirs"); }, false,
       "theirs"},
      {"appended to",
       [](const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         EXPECT_EQ(::write(fd, "+", 1), 1);
         ::close(fd);
       },
       false, "old+"},
      {"deleted", [](const std::string& path) { ::unlink(path.c_str()); }, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string target = folder.write("a.txt", "old");
    const auto read = TFileStamp::of(target);
    ASSERT_TRUE(read);
    TTempFile temp;
    temp.create(folder.path());
    ASSERT_TRUE(temp.write("new"));
    ASSERT_TRUE(temp.flush());
    c.meanwhile(target);
    EXPECT_EQ(temp.replaceUnchanged(target, *read, nullptr, false),
              c.replaced ? TTempFile::Replacement::Replaced
                         : TTempFile::Replacement::TargetChanged);
    EXPECT_EQ(testing::readFile(target), c.left);
    EXPECT_TRUE(testing::tempFilesIn(folder.path()).empty());
  }
}

TEST(TempFile, AProgramHoldingTheFileReadOpenForWritingKeepsWhatItWritesLater) {
  // It opened the file before the replacement and writes after it: replaced, the write would
  // go to a file without a name.
  TempFolder folder;
  const std::string target = folder.write("a.txt", "old");
  if (!TWriteWatch(target).leased())
    GTEST_SKIP() << "no leases on this file system";
  const auto read = TFileStamp::of(target);
  ASSERT_TRUE(read);
  const int writer = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  TTempFile temp;
  temp.create(folder.path());
  ASSERT_TRUE(temp.write("new"));
  EXPECT_EQ(temp.replaceUnchanged(target, *read, nullptr, false),
            TTempFile::Replacement::TargetChanged);
  EXPECT_EQ(::write(writer, "+", 1), 1);
  ::close(writer);
  EXPECT_EQ(testing::readFile(target), "old+");
  EXPECT_TRUE(testing::tempFilesIn(folder.path()).empty());
}

TEST(InputFile, RefusesWhatIsNotAFile) {
  TempFolder folder;
  TInputFile file;
  try {
    // The system lets a folder be opened for reading, so the refusal has to come from a check of
    // the file's kind.
    file.open(folder.path());
    FAIL();
  } catch (const TFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot open file " + folder.path() + ": " + std::strerror(EISDIR));
  }
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_THROW(file.open(folder / "pipe"), TFileError); // refused at once, not waited for
  try {
    file.open(folder / "missing");
    FAIL();
  } catch (const TFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot open file " + folder / "missing" + ": " + std::strerror(ENOENT));
  }
}

TEST(ReadOnly, MeansThisUserCannotWrite) {
  TempFolder folder;
  const std::string path = folder.write("a.txt", "a");
  EXPECT_FALSE(isNotWritable(path));
  // A missing file does not count as read-only.
  EXPECT_FALSE(isNotWritable(folder / "missing"));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Other users need search permission on the folder to reach the file, or the child would be
  // testing the folder instead of the file's mode.
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  // Root may write any file, so the question is asked as an ordinary user.
  const int code = testing::runInChild([&] {
    if (!testing::becomeUnprivileged())
      return 77;
    return isNotWritable(path) ? 0 : 1;
  });
  if (code == 77)
    GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(code, 0);
}

} // namespace
} // namespace tessik
