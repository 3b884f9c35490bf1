#include "run/undo_journal.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessik {
namespace {

using testing::TempFolder;

// Journals kept in a temporary state folder; files outside it to be kept, and to be left alone.
class UndoJournal : public ::testing::Test {
protected:
  UndoJournal() { ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1); }
  ~UndoJournal() override { ::unsetenv("XDG_STATE_HOME"); }

  std::unique_ptr<TUndoJournal> start(const std::string& list) const {
    std::string problem;
    auto journal = TUndoJournal::start(list, limits, problem);
    EXPECT_TRUE(journal) << problem;
    return journal;
  }
  // A run of `list` that replaced one file of 100 bytes, its size known or not.
  void recordRun(const std::string& list, bool sizeKnown = true) const {
    auto journal = start(list);
    ASSERT_TRUE(journal);
    const std::string file = folder.write("files/" + list + ".txt", std::string(100, 'x'));
    TFileInfo info;
    ASSERT_TRUE(fileInfo(file, info));
    std::string problem;
    const auto size = sizeKnown ? std::optional<std::uint64_t>(100) : std::nullopt;
    ASSERT_EQ(journal->keep(file, info, size, "digest", problem), TKeepResult::Kept) << problem;
  }
  std::vector<std::string> listed() const {
    std::vector<std::string> lists;
    for (const TRecordedRun& run : recordedRuns())
      lists.push_back(run.list);
    return lists;
  }
  std::string runs() const { return TUndoJournal::runsFolder(); }
  // Files outside the journals that links in them point to.
  void writeOutside() const {
    folder.write("outside/precious.txt", "keep me");
    folder.write("outside/tree/deep.txt", "keep me too");
  }
  // The names in the journals' folder once the dropped runs' removal, which goes on in the
  // background, has finished (a few seconds at most).
  std::vector<std::string> namesOnceDropped() const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::vector<std::string> names;
      bool dropping = false;
      for (const auto& entry : std::filesystem::directory_iterator(runs())) {
        names.push_back(entry.path().string());
        dropping = dropping || entry.path().filename().native().starts_with(".dropped-");
      }
      std::sort(names.begin(), names.end());
      if (!dropping || std::chrono::steady_clock::now() > end)
        return names;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void expectOutsideWhole() const {
    EXPECT_EQ(testing::readFile(folder / "outside/precious.txt"), "keep me");
    EXPECT_EQ(testing::readFile(folder / "outside/tree/deep.txt"), "keep me too");
  }

  TempFolder folder;
  TUndoLimits limits;
};

TEST_F(UndoJournal, DroppingTheOldestRunsLeavesExactlyTheNewestAndNothingElse) {
  limits.runs = 3;
  writeOutside();
  recordRun("run 1");
  // Links put in a run's folder go with it; what they name stays.
  const std::string first = recordedRuns().at(0).folder;
  std::filesystem::create_symlink(folder / "outside/precious.txt", first + "/file-link");
  std::filesystem::create_directory_symlink(folder / "outside/tree", first + "/folder-link");
  recordRun("run 2", false);
  recordRun("run 3");
  {
    // Runs being dropped are never listed, whether their removal has finished or not.
    auto journal = start("run 4");
    EXPECT_EQ(listed(), (std::vector<std::string>{"run 4", "run 3", "run 2"}));
  }
  // Run 4 replaced nothing: its folder went at its end, and it counts no more.
  EXPECT_EQ(listed(), (std::vector<std::string>{"run 3", "run 2"}));
  recordRun("run 5");
  recordRun("run 6");
  EXPECT_EQ(listed(), (std::vector<std::string>{"run 6", "run 5", "run 3"}));
  const std::vector<TRecordedRun> recorded = recordedRuns();
  for (const TRecordedRun& run : recorded) {
    EXPECT_EQ(run.files, 1u) << run.list;
    EXPECT_EQ(run.bytes, 100u) << run.list;
  }
  EXPECT_EQ(namesOnceDropped(),
            (std::vector<std::string>{recorded[2].folder, recorded[1].folder, recorded[0].folder}));
  expectOutsideWhole();
}

TEST_F(UndoJournal, TheSizeLimitCountsWhatEachRunKept) {
  limits.bytes = 250;
  recordRun("run 1");
  recordRun("run 2", false);
  recordRun("run 3");
  // 300 bytes kept: the oldest goes before the next run starts.
  recordRun("run 4");
  EXPECT_EQ(listed(), (std::vector<std::string>{"run 4", "run 3", "run 2"}));
}

TEST_F(UndoJournal, ARemovalCutShortIsFinishedByTheNextStartAndNeverListed) {
  writeOutside();
  // What a run killed while it removed a dropped run leaves: a whole journal in a hidden folder,
  // with links out of it; and a hidden entry that is itself a link to a folder outside.
  const std::string left = runs() + "/.dropped-20260101-000000.000000000-1";
  folder.write("state/tessik/runs/.dropped-20260101-000000.000000000-1/journal",
               "tessik-run 1\t1767225600\tleft over\n"
               "L\tdigest\t1\t7\t/nowhere/a.txt\n"
               "E\t1\t7\n");
  folder.write("state/tessik/runs/.dropped-20260101-000000.000000000-1/1", "kept");
  std::filesystem::create_directory(left + "/sub");
  std::filesystem::create_directory_symlink(folder / "outside/tree", left + "/sub/folder-link");
  std::filesystem::create_symlink(folder / "outside/precious.txt", left + "/file-link");
  std::filesystem::create_directory_symlink(folder / "outside", runs() + "/.dropped-link");
  EXPECT_TRUE(listed().empty());

  recordRun("run 1");
  EXPECT_EQ(listed(), std::vector<std::string>{"run 1"});
  EXPECT_EQ(namesOnceDropped(), std::vector<std::string>{recordedRuns().at(0).folder});
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(left)));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(runs() + "/.dropped-link")));
  expectOutsideWhole();
}

TEST_F(UndoJournal, ARunWhoseOriginalsPassTheLimitGivesUpItsJournalOnce) {
  limits.bytes = 250;
  auto journal = start("too big");
  ASSERT_TRUE(journal);
  std::vector<TKeepResult> results;
  std::vector<std::string> messages;
  for (int i = 0; i < 4; ++i) {
    const std::string file =
        folder.write("files/f" + std::to_string(i) + ".txt", std::string(100, 'x'));
    TFileInfo info;
    ASSERT_TRUE(fileInfo(file, info));
    std::string message;
    results.push_back(journal->keep(file, info, 100, "digest", message));
    messages.push_back(message);
  }
  EXPECT_EQ(results, (std::vector<TKeepResult>{TKeepResult::Kept, TKeepResult::Kept,
                                               TKeepResult::GivenUp, TKeepResult::GivenUp}));
  EXPECT_TRUE(messages[2].starts_with("This run cannot be undone: keeping the original of " +
                                      (folder / "files/f2.txt")))
      << messages[2];
  EXPECT_EQ(messages[3], "");
  // Not listed while the run goes on, nor after it.
  EXPECT_TRUE(listed().empty());
  journal.reset();
  EXPECT_TRUE(std::filesystem::is_empty(runs()));
}

TEST_F(UndoJournal, AJournalGivenUpByARunKilledSinceIsNeverListedAndGoesWithTheNextStart) {
  const std::string left = runs() + "/20260101-000000.000000000-1";
  folder.write("state/tessik/runs/20260101-000000.000000000-1/journal",
               "tessik-run 2\t1767225600\tgiven up\t/\ttessik\nG\n");
  folder.write("state/tessik/runs/20260101-000000.000000000-1/1", "kept");
  EXPECT_TRUE(listed().empty());
  recordRun("run 1");
  EXPECT_EQ(listed(), std::vector<std::string>{"run 1"});
  EXPECT_FALSE(std::filesystem::exists(left));
}

// Files on a memory file system while the state folder is on the disk: their originals stay on
// their own file system, linked into this user's private folder at its top, unless that folder
// is not private; dropping the run removes them there too. One test, for the folder is shared.
TEST_F(UndoJournal, OriginalsOnAnotherFileSystemAreLinkedThereOnlyIntoAPrivateFolder) {
  struct stat shm {
  }, state{};
  if (::stat("/dev/shm", &shm) != 0 || ::access("/dev/shm", W_OK) != 0 ||
      ::stat(folder.path().c_str(), &state) != 0 || shm.st_dev == state.st_dev)
    GTEST_SKIP() << "no memory file system beside the temporary folder";
  const std::string own = "/dev/shm/.tessik-" + std::to_string(::geteuid());
  if (::access(own.c_str(), F_OK) == 0)
    GTEST_SKIP() << own << " is in use";
  TempFolder files("/dev/shm");
  TempFolder aside("/dev/shm");
  namespace fs = std::filesystem;
  enum class Arrangement { None, Link, OpenToOthers };
  for (const Arrangement arrangement :
       {Arrangement::None, Arrangement::Link, Arrangement::OpenToOthers}) {
    SCOPED_TRACE(static_cast<int>(arrangement));
    if (arrangement == Arrangement::Link)
      fs::create_directory_symlink(aside.path(), own);
    if (arrangement == Arrangement::OpenToOthers) {
      ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
      ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
    }
    const std::string file = files.write("a.txt", "the original");
    TFileInfo info;
    ASSERT_TRUE(fileInfo(file, info));
    {
      auto journal = start("on tmpfs");
      ASSERT_TRUE(journal);
      std::string problem;
      TContentDigest result;
      result.add("the result");
      ASSERT_EQ(journal->keep(file, info, 12, result.hex(), problem), TKeepResult::Kept) << problem;
      // A run over the file system's top meets the journals kept there, and leaves them.
      EXPECT_TRUE(journal->holds(own + "/runs/x/1"));
    }
    const TRecordedRun run = recordedRuns().at(0);
    const std::string onVolume = own + "/runs/" + fs::path(run.folder).filename().string() + "/1";
    struct stat kept {
    }, original{};
    ASSERT_EQ(::stat(file.c_str(), &original), 0);
    if (arrangement == Arrangement::None) {
      ASSERT_EQ(::stat(onVolume.c_str(), &kept), 0);
      EXPECT_EQ(kept.st_ino, original.st_ino);
      EXPECT_FALSE(fs::exists(run.folder + "/1"));
    } else {
      // Nothing through the link or into the open folder: a copy in the state folder.
      ASSERT_EQ(::stat((run.folder + "/1").c_str(), &kept), 0);
      EXPECT_NE(kept.st_dev, original.st_dev);
      EXPECT_TRUE(aside.names().empty());
      EXPECT_FALSE(fs::exists(own + "/runs"));
    }
    // The run is undone from where its original lies, and leaves nothing there.
    testing::writeFile(file + ".new", "the result");
    ASSERT_EQ(::rename((file + ".new").c_str(), file.c_str()), 0);
    const TUndoResult undone = undoRun(run);
    EXPECT_EQ(undone.restored, 1u);
    EXPECT_TRUE(undone.problems.empty()) << undone.problems.front();
    EXPECT_EQ(testing::readFile(file), "the original");
    EXPECT_FALSE(fs::exists(fs::path(onVolume).parent_path()));
    EXPECT_FALSE(fs::exists(run.folder));
    if (arrangement != Arrangement::None)
      fs::remove(own);
  }
  // A dropped run's originals go from its folder there as well.
  limits.runs = 1;
  const std::string file = files.write("b.txt", "another original");
  TFileInfo info;
  ASSERT_TRUE(fileInfo(file, info));
  std::string folderThere;
  {
    auto journal = start("dropped later");
    std::string problem;
    ASSERT_EQ(journal->keep(file, info, 16, "digest", problem), TKeepResult::Kept) << problem;
  }
  folderThere = own + "/runs/" + fs::path(recordedRuns().at(0).folder).filename().string();
  EXPECT_TRUE(fs::exists(folderThere + "/1"));
  start("the next");
  namesOnceDropped();
  EXPECT_FALSE(fs::exists(folderThere));
  EXPECT_EQ(testing::readFile(file), "another original");
  fs::remove_all(own);
  fs::remove_all(own);
}

TEST(ContentDigest, IsTheSha256OfTheTextHoweverItIsCut) {
  testing::TempFolder folder;
  std::string text;
  for (int i = 0; i < 100000; ++i)
    text += static_cast<char>(i * 7 + i / 251);
  const std::string path = folder.write("text", text);
  const std::string oracle = testing::commandOutput("sha256sum '" + path + "'").substr(0, 64);
  EXPECT_EQ(TContentDigest::ofFile(path), oracle);
  for (const std::size_t cut : {std::size_t{1}, std::size_t{63}, std::size_t{4096}}) {
    TContentDigest digest;
    digest.add("stale");
    digest.reset();
    for (std::size_t at = 0; at < text.size(); at += cut) {
      digest.add(std::string_view(text).substr(at, cut));
      // Asked for on the way, it goes on from where it was.
      if (at == 0) {
        EXPECT_EQ(digest.hex().size(), 64u);
      }
    }
    EXPECT_EQ(digest.hex(), oracle) << cut;
  }
  EXPECT_EQ(TContentDigest::ofFile(folder / "missing"), "");
  EXPECT_EQ(TContentDigest::unavailable(), "");
}

} // namespace
} // namespace tessik
