#include "program_runner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace tessik {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFolder;
using testing::ProgramResult;

// Every file of a folder with its bytes, permission bits and modification time, and the listing.
struct Snapshot {
  // Holds regular files only; folders appear just in attributes.
  std::map<std::string, std::string> bytes;
  std::map<std::string, std::pair<mode_t, std::int64_t>> attributes;
  // Compares both maps, so a file rewritten with the same bytes still differs by its time.
  bool operator==(const Snapshot&) const = default;
};

// Names are relative to root, so two trees in different places can be compared.
Snapshot snapshot(const fs::path& root) {
  Snapshot shot;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    // lstat describes a link itself instead of its target.
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    // Seconds and nanoseconds become one 64-bit number: 1000000000 s and 123456789 ns give
    // 1000000000123456789. A time restored only to the second would therefore not compare equal.
    shot.attributes[name] = {st.st_mode, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      shot.bytes[name] = text.str();
    }
  }
  return shot;
}

// Walks the later snapshot, so a new file counts as changed but a deleted one is not reported.
// Modes and times play no part.
std::set<std::string> changedFiles(const Snapshot& before, const Snapshot& after) {
  std::set<std::string> changed;
  for (const auto& [name, bytes] : after.bytes)
    if (before.bytes.count(name) == 0 || before.bytes.at(name) != bytes)
      changed.insert(name);
  return changed;
}

std::string manyLines(int count, const std::string& changeEvery) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += (i % 97 == 0 ? changeEvery : "line ") + std::to_string(i) + "\n";
  return text;
}

// Folders whose runs replace files in place and keep their journals in the folder.
class PreviewAndUndo : public ::testing::Test {
protected:
  PreviewAndUndo() { EXPECT_EQ(run({"--set", "testMode=0", "--set", "retainDate=0"}).status, 0); }
  // XDG_STATE_HOME moves the undo journals into the test's folder, and HOME replaces the entry
  // that ProgramFolder sets by default. Tests that need another state folder call folder.run()
  // directly.
  ProgramResult run(std::vector<std::string> arguments, const std::string& input = {}) const {
    return folder.run(arguments, input,
                      {"XDG_STATE_HOME=" + folder.file("state"), "HOME=" + folder.file("home")});
  }
  // A tree of files: some that the list changes, some it leaves as they are, in a subfolder too,
  // a file without a final line end and one with a change far into a long text.
  void writeTree() const {
    // a.txt gets mode 0640 at the end, which differs from the 0644 that a new file has under the
    // usual umask of 022, so a lost mode shows up.
    folder.write("tree/a.txt", "cat one\ncat two\n");
    folder.write("tree/same.txt", "nothing here\n");
    folder.write("tree/sub/b.txt", "first\nsecond cat");
    folder.write("tree/sub/same2.txt", "");
    folder.write("tree/long.txt", manyLines(20000, "a cat "));
    folder.write("tree/crlf.txt", "x\r\ncat\r\n");
    ::chmod(folder.file("tree/a.txt").c_str(), 0640);
  }
  ProgramFolder folder;
};

// Paths are relative to the folder in which the program runs, and reports name the files in the
// same form.
const std::vector<std::string> kList = {"tree", "/S=cat", "/R=dog", "/G"};

// Puts the options in front because /G closes the list of a run; what follows it belongs to the
// next one.
std::vector<std::string> with(std::vector<std::string> options,
                              const std::vector<std::string>& rest = kList) {
  options.insert(options.end(), rest.begin(), rest.end());
  return options;
}

TEST_F(PreviewAndUndo, ADryRunWritesNothingAndListsExactlyTheFilesARealRunChanges) {
  // The same expected text serves both rounds, so the report may not depend on which worker
  // finishes first.
  for (const std::string jobs : {"--jobs=1", "--jobs=4"}) {
    SCOPED_TRACE(jobs);
    // The real run of the previous round has changed the tree, so it is built anew.
    fs::remove_all(folder.path() / "tree");
    writeTree();
    const Snapshot before = snapshot(folder.path() / "tree");
    const ProgramResult dry = run(with({"--dry-run", jobs}));
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_TRUE(snapshot(folder.path() / "tree") == before) << "the dry run wrote something";
    // A missing folder and an empty one are both fine. The exists() test has to come first, since
    // is_empty() throws for a path that does not exist.
    EXPECT_FALSE(fs::exists(folder.path() / "state" / "tessik" / "runs") &&
                 !fs::is_empty(folder.path() / "state" / "tessik" / "runs"));

    // Without --no-undo this run would leave a journal, and the check for an empty runs folder
    // would fail in the second round.
    const ProgramResult real = run(with({"--quiet", "--no-undo", jobs}));
    ASSERT_EQ(real.status, 0) << real.err;
    const std::set<std::string> changed = changedFiles(before, snapshot(folder.path() / "tree"));
    for (const char* name : {"a.txt", "crlf.txt", "long.txt", "sub/b.txt"})
      ASSERT_TRUE(changed.count(name)) << name;
    // Together with the four names above, the count rules out any further changed file.
    EXPECT_EQ(changed.size(), 4u);
    // In the run's file order (a folder's subfolders first), each with its sizes and changed
    // lines; the rest counted.
    EXPECT_EQ(dry.out, "tree/sub/b.txt: 16 -> 16 bytes, 1 line changed\n"
                       "tree/a.txt: 16 -> 16 bytes, 2 lines changed\n"
                       "tree/crlf.txt: 8 -> 8 bytes, 1 line changed\n"
                       "tree/long.txt: " +
                           std::to_string(manyLines(20000, "a cat ").size()) + " -> " +
                           std::to_string(manyLines(20000, "a cat ").size()) +
                           " bytes, 207 lines changed\n"
                           "4 files would change, 2 files would stay the same\n");
  }
}

TEST_F(PreviewAndUndo, TheDiffAppliedWithPatchGivesExactlyTheRealRunsResults) {
  for (const std::string jobs : {"--jobs=1", "--jobs=3"}) {
    SCOPED_TRACE(jobs);
    fs::remove_all(folder.path() / "tree");
    fs::remove_all(folder.path() / "copy");
    writeTree();
    // Lines added and removed too, not only changed ones.
    folder.write("tree/sub/lines.txt", "keep\ncat\ncat\nkeep\n" + manyLines(300, "cat"));
    fs::create_directories(folder.path() / "copy");
    fs::copy(folder.path() / "tree", folder.path() / "copy" / "tree", fs::copy_options::recursive);
    const std::vector<std::string> list = {"tree", "/S=cat", "/R=dog", "/DL", "/G"};
    const ProgramResult diff = run(with({"--diff", jobs}, list));
    ASSERT_EQ(diff.status, 0) << diff.err;
    // As diff -u: each name followed by a tab and the time.
    const std::regex header("--- tree/a\\.txt\\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{9} "
                            "[+-]\\d{4}\\n\\+\\+\\+ tree/a\\.txt\\t[^\\n]+\\n@@ -1,2 \\+1,2 @@\\n");
    EXPECT_TRUE(std::regex_search(diff.out, header)) << diff.out.substr(0, 300);
    folder.write("out.patch", diff.out);
    const std::string command = "cd '" + (folder.path() / "copy").string() +
                                "' && patch -s -p0 < ../out.patch > ../patch.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << folder.read("patch.log");

    ASSERT_EQ(run(with({"--quiet", "--no-undo", jobs}, list)).status, 0);
    const Snapshot real = snapshot(folder.path() / "tree");
    const Snapshot patched = snapshot(folder.path() / "copy" / "tree");
    EXPECT_TRUE(real.bytes == patched.bytes);
  }
}

TEST_F(PreviewAndUndo, TheDiffOfStandardInputNamesBinaryResults) {
  // The input has no final line end, so the diff must carry patch's marker for that after the last
  // line.
  const ProgramResult text = run({"--stdio", "--diff", "/S=cat", "/R=dog", "/G"}, "a\ncat\nb");
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, "--- Standard input\n+++ Standard input\n@@ -1,3 +1,3 @@\n a\n-cat\n+dog\n"
                      " b\n\\ No newline at end of file\n");
  // The explicit length of 7 keeps the zero byte and what follows it; from the bare literal the
  // string would end after the first cat.
  folder.write("tree/bin.dat", std::string("cat\0cat", 7));
  const ProgramResult binary = run({"--diff", "tree", "/BP", "/S=cat", "/R=dog", "/G"});
  EXPECT_EQ(binary.out, "Binary result differs: tree/bin.dat\n");
}

TEST_F(PreviewAndUndo, APreviewThatCannotBeWrittenSaysSoAndFails) {
  writeTree();
  const std::string noSpace = "Cannot write standard output: " + std::string(std::strerror(ENOSPC));
  for (const std::vector<std::string>& arguments :
       {with({"--diff"}), with({"--dry-run"}), with({"--diff", "--jobs=3"}),
        with({"--dry-run", "--jobs=3"})}) {
    SCOPED_TRACE(arguments.front() + " " + arguments[1]);
    const ProgramResult full = folder.runWithOutputTo("/dev/full", arguments);
    EXPECT_EQ(full.status, 1);
    // Said once, however many files had more to show.
    const std::size_t said = full.err.find(noSpace);
    EXPECT_NE(said, std::string::npos) << full.err;
    EXPECT_EQ(full.err.find(noSpace, said + 1), std::string::npos) << full.err;
  }
  const ProgramResult standardInput = folder.runWithOutputTo(
      "/dev/full", {"--stdio", "--diff", "/S=cat", "/R=dog", "/G"}, "a cat\n");
  EXPECT_EQ(standardInput.status, 1);
  EXPECT_NE(standardInput.err.find(noSpace), std::string::npos) << standardInput.err;
}

TEST_F(PreviewAndUndo, BackupsKeepTheOriginalsByteForByte) {
  writeTree();
  const Snapshot before = snapshot(folder.path() / "tree");
  const ProgramResult result = run(with({"--quiet", "--backup=.bak"}));
  ASSERT_EQ(result.status, 0) << result.err;
  for (const auto& [name, bytes] : before.bytes) {
    // A file the run left as it was needs no backup and gets none.
    if (folder.read("tree/" + name) == bytes) {
      EXPECT_FALSE(folder.exists("tree/" + name + ".bak")) << name;
      continue;
    }
    EXPECT_EQ(folder.read("tree/" + name + ".bak"), bytes) << name;
    struct stat original {};
    ::stat(folder.file("tree/" + name + ".bak").c_str(), &original);
    EXPECT_EQ(original.st_mode, before.attributes.at(name).first) << name;
  }
  EXPECT_FALSE(folder.exists("tree/same.txt.bak"));
  EXPECT_EQ(folder.read("tree/a.txt"), "dog one\ndog two\n");
}

TEST_F(PreviewAndUndo, UndoRestoresEveryFileExceptOneEditedAfterTheRun) {
  writeTree();
  // Old times, so that a restored time is told from a new one.
  for (const auto& entry : fs::recursive_directory_iterator(folder.path() / "tree"))
    if (entry.is_regular_file()) {
      // The two entries are access and modification time. The odd nanoseconds show whether undo
      // restores the full precision.
      const timespec times[2] = {{1000000000, 123456789}, {1000000000, 123456789}};
      ::utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
    }
  const Snapshot before = snapshot(folder.path() / "tree");
  ASSERT_EQ(run(with({"--quiet", "--jobs=2"})).status, 0);
  // Makes sure the run changed something; otherwise the comparison after the undo would prove
  // nothing.
  ASSERT_FALSE(snapshot(folder.path() / "tree") == before);
  // The file no longer holds what the run wrote, so restoring it would destroy the edit.
  folder.write("tree/sub/b.txt", "edited by hand\n");

  const ProgramResult undo = run({"--undo"});
  // One file left out is enough for status 1, although the others are restored.
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(
      undo.err.find("Not restored: " + folder.file("tree/sub/b.txt") + " changed after the run"),
      std::string::npos)
      << undo.err;
  Snapshot expected = before;
  Snapshot now = snapshot(folder.path() / "tree");
  EXPECT_EQ(now.bytes.at("sub/b.txt"), "edited by hand\n");
  // The edited file is taken out of both snapshots, so the rest can be compared as a whole, with
  // modes and times.
  expected.bytes.erase("sub/b.txt");
  expected.attributes.erase("sub/b.txt");
  now.bytes.erase("sub/b.txt");
  now.attributes.erase("sub/b.txt");
  // A folder's own time changes with every rename in it; only the files' count.
  expected.attributes.erase("sub");
  now.attributes.erase("sub");
  EXPECT_TRUE(now == expected);
  // The run stays with the file it could not put back, which is refused again.
  EXPECT_EQ(run({"--undo"}).status, 1);
}

TEST_F(PreviewAndUndo, RunsAreListedAndTheNthLastCanBeUndoneWithinTheLimit) {
  // The limit is stored in the settings, so it holds for the three separate runs below.
  ASSERT_EQ(run({"--set", "undoRuns=2"}).status, 0);
  folder.write("one.txt", "a\n");
  folder.write("two.txt", "b\n");
  folder.write("three.txt", "c\n");
  ASSERT_EQ(run({"--quiet", "one.txt", "/CU", "/G"}).status, 0);
  ASSERT_EQ(run({"--quiet", "two.txt", "/CU", "/G"}).status, 0);
  ASSERT_EQ(run({"--quiet", "three.txt", "/CU", "/G"}).status, 0);
  const ProgramResult runs = run({"--runs"});
  // Three runs were made, and the limit leaves two lines, one for each run kept.
  EXPECT_EQ(std::count(runs.out.begin(), runs.out.end(), '\n'), 2) << runs.out;
  EXPECT_NE(runs.out.find("1 file, 2 bytes  Convert to UPPERCASE"), std::string::npos) << runs.out;
  // The second last is two.txt's; one.txt's was dropped as the oldest.
  EXPECT_EQ(run({"--undo=2"}).status, 0);
  EXPECT_EQ(folder.read("two.txt"), "b\n");
  EXPECT_EQ(folder.read("three.txt"), "C\n");
  // With two.txt's run undone only one is left, so there is no second last any more. The oldest
  // run does not come back in its place, and one.txt stays converted.
  EXPECT_EQ(run({"--undo=2"}).status, 1);
  EXPECT_EQ(folder.read("one.txt"), "A\n");
}

TEST_F(PreviewAndUndo, ARunWhoseJournalCannotBeKeptReplacesNothingWithoutNoUndo) {
  folder.write("a.txt", "a\n");
  // A regular file in this place keeps the folders tessik/runs from being created under it.
  folder.write("state", "a file where the state folder should be");
  const ProgramResult refused = run({"a.txt", "/CU", "/G"});
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(
      refused.err.find("Cannot keep the undo journal in " + folder.file("state") + "/tessik/runs"),
      std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("--no-undo"), std::string::npos);
  // The refusal has to come before the first replacement, or the file would be changed with no way
  // back.
  EXPECT_EQ(folder.read("a.txt"), "a\n");
  EXPECT_EQ(run({"--quiet", "--no-undo", "a.txt", "/CU", "/G"}).status, 0);
  EXPECT_EQ(folder.read("a.txt"), "A\n");
}

TEST_F(PreviewAndUndo, ARunOverTheStateFolderLeavesTheJournalsAlone) {
  // The journals now lie inside work, the very folder that the second run converts.
  const std::vector<std::string> environment = {"XDG_STATE_HOME=" + folder.file("work/state")};
  folder.write("work/a.txt", "Aa\n");
  ASSERT_EQ(folder.run({"--quiet", "work/a.txt", "/CU", "/G"}, {}, environment).status, 0);
  // /CL over the journals would turn the saved Aa into aa, and the undo further down would restore
  // the wrong bytes.
  const ProgramResult over = folder.run({"--quiet", "work", "/CL", "/G"}, {}, environment);
  EXPECT_EQ(over.status, 0) << over.err;
  EXPECT_EQ(folder.read("work/a.txt"), "aa\n");
  // The file went from Aa to AA to aa, and each undo takes back one step. The second succeeds only
  // if the first run's journal survived the second run unchanged.
  EXPECT_EQ(folder.run({"--undo"}, {}, environment).status, 0);
  EXPECT_EQ(folder.read("work/a.txt"), "AA\n");
  EXPECT_EQ(folder.run({"--undo"}, {}, environment).status, 0);
  EXPECT_EQ(folder.read("work/a.txt"), "Aa\n");
}

TEST_F(PreviewAndUndo, ARunKilledMidwayCanBeUndone) {
  std::map<std::string, std::string> originals;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "many/f" + std::to_string(10000 + i) + ".txt";
    originals[name] = "text " + std::to_string(i) + "\n";
    folder.write(name, originals[name]);
  }
  // Killed once the journal has some files (or after the run, when it was quicker).
  folder.runKilledWhen({"--quiet", "--jobs=1", "many", "/CU", "/G"},
                       {"XDG_STATE_HOME=" + folder.file("state"), "HOME=" + folder.file("home")},
                       "state/tessik/runs/*/journal", 100);
  const ProgramResult undo = run({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.err;
  for (const auto& [name, bytes] : originals)
    ASSERT_EQ(folder.read(name), bytes) << name;
}

} // namespace
} // namespace tessik
