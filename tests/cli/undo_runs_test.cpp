// The undo journal with the real program: it restores only what it can check, finishes an undo
// cut short, keeps within its size limit, and puts back owners, ACLs and extended attributes.

#include "program_runner.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>

namespace tessik {
namespace {

namespace fs = std::filesystem;
using testing::contains;
using testing::ProgramFolder;
using testing::ProgramResult;

std::string journalOf(const std::string& run) {
  return testing::readFile(run + "/journal");
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++found;
  return found;
}

// A folder whose runs replace files in place and keep their journals in it.
class Undo : public ::testing::Test {
protected:
  Undo() { EXPECT_EQ(run({"--set", "testMode=0", "--set", "retainDate=0"}).status, 0); }
  ProgramResult run(const std::vector<std::string>& arguments) const {
    return folder.run(arguments, {}, environment());
  }
  std::vector<std::string> environment() const {
    return {"XDG_STATE_HOME=" + folder.file("state"), "HOME=" + folder.file("home")};
  }
  // The folders of the runs kept, oldest first.
  std::vector<std::string> runFolders() const {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.path() / "state/tessik/runs", error))
      if (!entry.path().filename().string().starts_with('.'))
        found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  // The journal line of the file `name` (its path ends so).
  static std::string lineOf(const std::string& journal, const std::string& name) {
    std::istringstream lines(journal);
    std::string line;
    while (std::getline(lines, line))
      if (line.ends_with("/" + name))
        return line;
    return {};
  }
  // The name of the original the journal keeps for the file `name`.
  static std::string keptNameOf(const std::string& journal, const std::string& name) {
    const std::string line = lineOf(journal, name);
    const std::size_t start = line.find('\t') + 1;
    return line.substr(start, line.find('\t', start) - start);
  }

  ProgramFolder folder;
};

const std::map<std::string, std::string> kOriginals = {
    {"a.txt", "a cat\n"}, {"b.txt", "b cat cat\n"}, {"c.txt", "c cat\n"}};

TEST_F(Undo, ATamperedJournalIsRefusedForTheFilesItTouchesAndMovesNothingFromOutside) {
  struct Row {
    const char* name;
    // Changes the journal (or what it keeps) after the run; returns what undo must say.
    std::function<std::string(const std::string& run)> tamper;
    std::vector<std::string> refused; // the files left as the run wrote them
  };
  const auto replaceInJournal = [](const std::string& run, const std::string& from,
                                   const std::string& to) {
    std::string journal = testing::readFile(run + "/journal");
    const std::size_t at = journal.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    journal.replace(at, from.size(), to);
    testing::writeFile(run + "/journal", journal);
  };
  const Row rows[] = {
      {"originals swapped",
       [&](const std::string& run) {
         const std::string journal = journalOf(run);
         const std::string a = lineOf(journal, "a.txt"), b = lineOf(journal, "b.txt");
         const std::string aKept = keptNameOf(journal, "a.txt");
         const std::string bKept = keptNameOf(journal, "b.txt");
         std::string swappedA = a, swappedB = b;
         swappedA.replace(2, aKept.size(), bKept);
         swappedB.replace(2, bKept.size(), aKept);
         replaceInJournal(run, a, swappedA);
         replaceInJournal(run, b, swappedB);
         return std::string("(its original in the journal was changed after the run)");
       },
       {"a.txt", "b.txt"}},
      {"one byte of an original changed",
       [](const std::string& run) {
         const std::string kept = run + "/" + keptNameOf(journalOf(run), "a.txt");
         std::string bytes = testing::readFile(kept);
         bytes[0] = 'A';
         // Written in place, as a program still holding the old file would write it.
         std::fstream(kept, std::ios::in | std::ios::out | std::ios::binary) << bytes;
         return std::string("(its original in the journal was changed after the run)");
       },
       {"a.txt"}},
      {"a name leading outside the run",
       [&](const std::string& run) {
         const std::string journal = journalOf(run);
         const std::string line = lineOf(journal, "a.txt");
         std::string outside = line;
         outside.replace(2, keptNameOf(journal, "a.txt").size(), "../../../../outside.txt");
         replaceInJournal(run, line, outside);
         return std::string("(its entry in the journal is damaged)");
       },
       {"a.txt"}},
      {"a journal cut short",
       [](const std::string& run) {
         // Within the line of the last file the run kept: that line can no longer be read.
         const std::string journal = journalOf(run);
         const std::size_t end = journal.rfind("\nE\t");
         testing::writeFile(run + "/journal", journal.substr(0, end - 20));
         return std::string("1 line that cannot be read");
       },
       {"c.txt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(folder.path() / "state");
    folder.write("outside.txt", "not the run's\n");
    for (const auto& [name, text] : kOriginals)
      folder.write("tree/" + name, text);
    ASSERT_EQ(run({"--quiet", "--jobs=1", "tree/a.txt", "tree/b.txt", "tree/c.txt", "/S=cat",
                   "/R=dog", "/G"})
                  .status,
              0);
    std::map<std::string, std::string> results;
    for (const auto& [name, text] : kOriginals)
      results[name] = folder.read("tree/" + name);
    ASSERT_EQ(runFolders().size(), 1u);
    const std::string message = row.tamper(runFolders().front());

    const ProgramResult undo = run({"--undo"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_TRUE(contains(undo.err, message)) << undo.err;
    for (const auto& [name, text] : kOriginals) {
      const bool refused =
          std::find(row.refused.begin(), row.refused.end(), name) != row.refused.end();
      EXPECT_EQ(folder.read("tree/" + name), refused ? results[name] : text) << name;
    }
    EXPECT_EQ(folder.read("outside.txt"), "not the run's\n");
    // What could not be undone stays in the journal, listed.
    EXPECT_EQ(runFolders().size(), 1u);
    EXPECT_TRUE(contains(run({"--runs"}).out, "1  ")) << run({"--runs"}).out;
  }
}

TEST_F(Undo, ASecondUndoFinishesOneKilledMidwayWithoutFalseReports) {
  std::map<std::string, std::string> originals;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "many/f" + std::to_string(10000 + i) + ".txt";
    originals[name] = "text " + std::to_string(i) + "\n";
    folder.write(name, originals[name]);
  }
  ASSERT_EQ(run({"--quiet", "many", "/CU", "/G"}).status, 0);
  // Killed once it has put back some files.
  folder.runKilledWhen({"--undo"}, environment(), "state/tessik/runs/*/undone", 100);
  if (runFolders().empty())
    GTEST_SKIP() << "the undo ended before it could be killed";
  const ProgramResult second = run({"--undo"});
  EXPECT_EQ(second.status, 0) << second.err.substr(0, 500);
  EXPECT_FALSE(contains(second.err, "Not restored")) << second.err.substr(0, 500);
  EXPECT_TRUE(contains(second.err, "Restored 3000 files")) << second.err.substr(0, 500);
  for (const auto& [name, bytes] : originals)
    ASSERT_EQ(folder.read(name), bytes) << name;
  EXPECT_TRUE(runFolders().empty());
}

TEST_F(Undo, ARunWhoseOriginalsPassTheLimitKeepsNoJournalAndSaysSo) {
  ASSERT_EQ(run({"--set", "undoMegabytes=1"}).status, 0);
  for (const std::string jobs : {"--jobs=1", "--jobs=4"}) {
    SCOPED_TRACE(jobs);
    const std::string line(99, 'x');
    std::string text;
    for (int i = 0; i < 1000; ++i)
      text += line + "\n";
    for (int i = 0; i < 30; ++i) // 3 MB in all
      folder.write("big/f" + std::to_string(i) + ".txt", text);
    const ProgramResult result = run({jobs, "big", "/CU", "/G"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(count(result.err, "This run cannot be undone"), 1u) << result.err;
    EXPECT_TRUE(contains(result.err, "undoMegabytes (1 MB)")) << result.err;
    for (int i = 0; i < 30; ++i)
      ASSERT_EQ(folder.read("big/f" + std::to_string(i) + ".txt")[0], 'X');
    EXPECT_TRUE(runFolders().empty());
    EXPECT_TRUE(fs::is_empty(folder.path() / "state/tessik/runs"));
    EXPECT_TRUE(contains(run({"--runs"}).out, "No runs recorded")) << run({"--runs"}).out;
  }
  // Within the limit the run is kept as ever.
  folder.write("small.txt", "small\n");
  ASSERT_EQ(run({"--quiet", "small.txt", "/CU", "/G"}).status, 0);
  EXPECT_EQ(runFolders().size(), 1u);
}

// Who owns a file, its mode, time, ACL and user extended attributes.
struct Attributes {
  uid_t owner;
  gid_t group;
  mode_t mode;
  std::int64_t modified;
  std::string extended;
  bool operator==(const Attributes&) const = default;
};

Attributes attributesOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return {st.st_uid, st.st_gid, st.st_mode & 07777,
          st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
          testing::aclAndUserAttributes(path)};
}

TEST_F(Undo, AnotherUsersFileComesBackWithItsOwnerAclAndAttributesOnEitherFileSystem) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "giving a file to another user needs root";
  std::vector<std::unique_ptr<testing::TempFolder>> places;
  places.push_back(std::make_unique<testing::TempFolder>()); // the journal's file system
  if (::access("/dev/shm", W_OK) == 0)
    places.push_back(std::make_unique<testing::TempFolder>("/dev/shm"));
  std::erase_if(places,
                [](const auto& place) { return !testing::extendedAttributesWork(place->path()); });
  if (places.empty())
    GTEST_SKIP() << "setfacl or setfattr missing, or no file system here takes them";
  for (const auto& place : places) {
    SCOPED_TRACE(place->path());
    const std::string file = place->write("theirs.txt", "their cat\n");
    ASSERT_EQ(std::system(("setfacl -m u:4323:rw,g::r,m::rw '" + file + "' && setfattr -n " +
                           "user.origin -v 'kept by them' '" + file + "'")
                              .c_str()),
              0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
    const timespec times[2] = {{1000000000, 0}, {1000000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const Attributes before = attributesOf(file);
    ASSERT_TRUE(contains(before.extended, "group::r--")) << before.extended;

    ASSERT_EQ(run({"--quiet", "--set", "retainDate=1", file, "/S=cat", "/R=dog", "/G"}).status, 0);
    ASSERT_EQ(testing::readFile(file), "their dog\n");
    // The result keeps all of it; its time is the result's own unless asked otherwise.
    Attributes converted = attributesOf(file);
    EXPECT_EQ(converted, before);
    ASSERT_EQ(run({"--set", "retainDate=0"}).status, 0);

    const ProgramResult undo = run({"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(testing::readFile(file), "their cat\n");
    EXPECT_EQ(attributesOf(file), before);
  }
}

TEST_F(Undo, RunsAreListedWithWhereAndHowTheyRanAndWhatIsLeftOfThem) {
  folder.write("one/sub/a.txt", "a\n");
  folder.write("one/sub/b.txt", "b\n");
  folder.write("two/c.txt", "c\n");
  folder.write("two/d.txt", "d\n");
  folder.write("two/e.txt", "e\n");
  const std::string program = std::string(TESSIK_BINARY_DIR) + "/bin/tessik";
  const auto runIn = [&](const std::string& where, const std::string& arguments) {
    const std::string command = "cd '" + folder.file(where) + "' && TESSIK_SETTINGS='" +
                                folder.file(".io/settings.ini") + "' XDG_STATE_HOME='" +
                                folder.file("state") + "' '" + program + "' " + arguments +
                                " 2>/dev/null";
    return std::system(command.c_str());
  };
  ASSERT_EQ(runIn("one", "--quiet sub /CU /G"), 0);
  ASSERT_EQ(runIn("two", "--quiet c.txt d.txt 'e.txt' /S=e '/R=E E' /CU /G"), 0);

  const std::string listing = run({"--runs"}).out;
  const std::string one = folder.file("one"), two = folder.file("two");
  EXPECT_TRUE(contains(listing, "1  ")) << listing;
  EXPECT_TRUE(contains(listing, "3 files, 6 bytes  Replace 'e' with 'E E', Convert to UPPERCASE"
                                "  in " +
                                    two +
                                    ": tessik --quiet c.txt d.txt e.txt /S=e '/R=E E' "
                                    "/CU /G\n"))
      << listing;
  EXPECT_TRUE(contains(listing, "2 files, 4 bytes  Convert to UPPERCASE  in " + one +
                                    " (files in " + one + "/sub): tessik --quiet sub /CU /G\n"))
      << listing;

  // The last run, with one file changed and one deleted since: the rest goes back.
  folder.write("two/c.txt", "edited\n");
  fs::remove(folder.path() / "two/d.txt");
  const ProgramResult undo = run({"--undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_TRUE(undo.err.starts_with("Undoing the run of ")) << undo.err;
  EXPECT_TRUE(contains(undo.err.substr(0, undo.err.find('\n')), " in " + two + ": tessik"))
      << undo.err;
  EXPECT_TRUE(contains(undo.err, "Not restored: " + two + "/c.txt changed after the run"))
      << undo.err;
  EXPECT_TRUE(contains(undo.err, "Not restored: " + two + "/d.txt was deleted after the run"))
      << undo.err;
  EXPECT_EQ(folder.read("two/e.txt"), "e\n");
  // Still listed, with the two files left.
  EXPECT_TRUE(contains(run({"--runs"}).out, "1  ")) << run({"--runs"}).out;
  EXPECT_TRUE(contains(run({"--runs"}).out, "2 files, 4 bytes  Replace 'e'"))
      << run({"--runs"}).out;
  // Put back as it was, the file goes too.
  folder.write("two/c.txt", "C\n");
  const ProgramResult again = run({"--undo"});
  EXPECT_EQ(folder.read("two/c.txt"), "c\n");
  EXPECT_TRUE(contains(again.err, "Restored 2 files")) << again.err;
  EXPECT_TRUE(contains(run({"--runs"}).out, "1 file, 2 bytes  Replace 'e'")) << run({"--runs"}).out;
}

TEST_F(Undo, AJournalOfTheOlderKindIsListedAndUndoneByItsNames) {
  folder.write("a.txt", "A\n");
  folder.write("b.txt", "B\n");
  const std::string digest = testing::commandOutput("sha256sum '" + folder.file("a.txt") + "'");
  const std::string bDigest = testing::commandOutput("sha256sum '" + folder.file("b.txt") + "'");
  const std::string run1 = "state/tessik/runs/20260101-000000.000000000-1/";
  folder.write(run1 + "journal", "tessik-run 1\t1767225600\tConvert to UPPERCASE\n"
                                 "C\t" +
                                     digest.substr(0, 64) + "\t1\t2\t" + folder.file("a.txt") +
                                     "\nL\t" + bDigest.substr(0, 64) + "\t../../b-original\t2\t" +
                                     folder.file("b.txt") + "\nE\t2\t4\n");
  folder.write(run1 + "1", "a\n");
  folder.write("state/tessik/b-original", "b\n");
  const std::string listing = run({"--runs"}).out;
  EXPECT_TRUE(contains(listing, "2 files, 4 bytes  Convert to UPPERCASE\n")) << listing;
  const ProgramResult undo = run({"--undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(folder.read("a.txt"), "a\n");
  EXPECT_EQ(folder.read("b.txt"), "B\n");
  EXPECT_TRUE(contains(undo.err, "b.txt (its entry in the journal is damaged)")) << undo.err;
  EXPECT_EQ(folder.read("state/tessik/b-original"), "b\n");
}

TEST_F(Undo, AJournalFolderOnAReadOnlyFileSystemIsRefusedWithTheRealReason) {
  const std::string state = folder.file("state");
  fs::create_directories(state);
  if (::mount("tessik-test", state.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a read-only file system here: " << std::strerror(errno);
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount(path.c_str()); }
  } unmount{state};
  folder.write("a.txt", "a\n");
  const ProgramResult refused = run({"a.txt", "/CU", "/G"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(contains(refused.err, "Cannot keep the undo journal in " + state +
                                        "/tessik/runs: " + std::strerror(EROFS)))
      << refused.err;
  EXPECT_EQ(folder.read("a.txt"), "a\n");
}

} // namespace
} // namespace tessik
