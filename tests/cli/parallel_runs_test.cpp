#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/file_program_entries.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/settings_store.h"
#include "program_runner.h"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

// Files of every kind a list may meet: line ends of each system, tabs, long lines, bytes above
// 127 and NULs, empty files, files of exactly one chunk and of several.
std::vector<std::pair<std::string, std::string>> mixedFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  // The fixed seed gives the same files on each call and each machine, so a failure can be
  // repeated.
  std::mt19937 random(12);
  const char* words[] = {"the",     "Cat",
                         "sat",     "on",
                         "a",       "mat",
                         "=3D",     "http://x.org/a?b",
                         "\t",      "ann@example.com",
                         "  ",      "QUIT",
                         "caf\xe9", "ZG9n",
                         "%41",     "begin 644 a"};
  for (int f = 0; f < 40; ++f) {
    const char* eol = f % 4 == 0 ? "\r\n" : f % 4 == 1 ? "\n" : f % 4 == 2 ? "\r" : "\n\r";
    // Every seventh file is empty, which takes precedence over the large size: file 5 may have up
    // to 3000 lines, file 1 up to 60, and file 35 has none.
    const std::size_t lines = f % 7 == 0 ? 0 : 1 + random() % (f % 5 == 0 ? 3000 : 60);
    std::string text;
    for (std::size_t l = 0; l < lines; ++l) {
      const std::size_t count = random() % 14;
      for (std::size_t w = 0; w < count; ++w) {
        text += words[random() % std::size(words)];
        text += w % 3 == 2 ? "  " : " ";
      }
      if (l % 97 == 5)
        text += std::string("\0\x80\xff", 3);
      text += eol;
    }
    if (f == 3)
      text = std::string(16384, 'x');
    files.emplace_back(
        "d/" + std::string(f % 3 == 0 ? "sub/" : "") + "f" + std::to_string(f) + ".txt", text);
  }
  return files;
}

// The run's report with the folder's own path written as "<folder>".
std::string inFolder(std::string text, const ProgramFolder& folder) {
  // The two folders have different paths, so reports that name files could not be compared without
  // this replacement.
  const std::string path = folder.path().string();
  for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at))
    text.replace(at, path.size(), "<folder>");
  return text;
}

class ParallelRuns : public ::testing::Test {
protected:
  // Stores the settings in each folder before a test starts; the later runs don't pass them again.
  // EXPECT is used because the ASSERT macros return from the function, which a constructor doesn't
  // allow.
  ParallelRuns() {
    for (ProgramFolder* folder : {&one, &many})
      EXPECT_EQ(
          folder->run({"--set", "testMode=0", "--set", "retainDate=0", "--set", "recursion=1"})
              .status,
          0);
  }
  void writeBoth(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) {
      one.write(name, bytes);
      many.write(name, bytes);
    }
  }
  ProgramFolder one, many;
};

TEST_F(ParallelRuns, EveryFileIndependentConversionGivesTheSameBytesAndReportsWithAnyJobs) {
  // Every built-in conversion but the random ones, a few to a run, then the parameterised ones.
  std::vector<std::vector<std::string>> lists;
  std::vector<std::string> list;
  for (const TConversion& c : conversions()) {
    if (!c.offered() || c.carriesAcrossInputs)
      continue;
    list.push_back("--add=" + std::to_string(c.id));
    if (list.size() == 4) {
      lists.push_back(list);
      list.clear();
    }
  }
  lists.push_back(list);
  lists.push_back({"/EDU", "/S=cat", "/R=dog", "/TS4", "/WW20", "/AL10,5", "/AS=> "});
  lists.push_back({"/EAM", "--add=sort", "/ST4", "/AE=end", "/AT=start", "/CT"});

  const auto files = mixedFiles();
  for (const std::vector<std::string>& conversions : lists) {
    std::string name;
    for (const std::string& c : conversions)
      name += c + " ";
    SCOPED_TRACE(name);
    writeBoth(files);
    std::vector<std::string> arguments = {"d/*.txt"};
    arguments.insert(arguments.end(), conversions.begin(), conversions.end());
    arguments.push_back("/G");
    std::vector<std::string> sequential = arguments, parallel = arguments;
    sequential.insert(sequential.begin(), "--jobs=1");
    parallel.insert(parallel.begin(), "--jobs=6");
    const ProgramResult a = one.run(sequential);
    const ProgramResult b = many.run(parallel);
    EXPECT_EQ(a.status, b.status);
    // The same lines in the same order: each file's name, its errors, the counts.
    EXPECT_EQ(inFolder(a.err, one), inFolder(b.err, many));
    for (const auto& [file, original] : files)
      ASSERT_TRUE(one.read(file) == many.read(file)) << file;
  }
}

TEST_F(ParallelRuns, ARunOfMoreFilesThanAreHeldAtOnceGivesTheSameBytesAndReports) {
  // Many more files than wait to be placed at a time: the groups fill, the window fills, and
  // the renames are shared among the threads.
  std::vector<std::pair<std::string, std::string>> files;
  // The last line has no line end and holds 0 to 10 letters: file 4 ends in "aaaa", while file 11
  // ends right after "sat" and its line end.
  for (int f = 0; f < 900; ++f)
    files.emplace_back("w/" + std::to_string(f % 3) + "/f" + std::to_string(f) + ".txt",
                       "cat " + std::to_string(f) + "\r\nsat\r\n" + std::string(f % 11, 'a'));
  writeBoth(files);
  const std::vector<std::string> list = {"w/*.txt", "/EDU", "/S=a", "/R=o", "/G"};
  std::vector<std::string> sequential = list, parallel = list;
  sequential.insert(sequential.begin(), "--jobs=1");
  parallel.insert(parallel.begin(), "--jobs=6");
  const ProgramResult a = one.run(sequential);
  const ProgramResult b = many.run(parallel);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(inFolder(a.err, one), inFolder(b.err, many));
  // Equal reports alone would also pass if both runs skipped the same files, so the count is
  // checked too.
  EXPECT_NE(b.err.find("900 processed, 0 skipped"), std::string::npos) << b.err;
  for (const auto& [file, original] : files) {
    // The expected text is worked out here without the program, so a mistake shared by both runs
    // is still found. File 4 becomes "cot 4\nsot\noooo".
    std::string expected = original;
    std::erase(expected, '\r');
    std::replace(expected.begin(), expected.end(), 'a', 'o');
    ASSERT_EQ(many.read(file), expected) << file;
    ASSERT_EQ(one.read(file), expected) << file;
  }
}

TEST_F(ParallelRuns, AListWithAMergeStaysSequentialAndItsMergedFileIsUnchanged) {
  TMemorySettingsStore settings;
  TFilterListDocument list(settings);
  list.addFilter(std::make_unique<TDescriptionObject>(5)); // upper case
  auto merge = std::make_unique<TMergeObject>(0, settings);
  // The name must be set before the list takes ownership of the object. It is a full path inside
  // the folder.
  merge->fileName = many.file("merged.txt");
  list.addFilter(std::move(merge));
  std::string expected;
  // Numbers below ten get a leading zero so that order by name equals order by number, which is
  // the order in which the expected text is built.
  for (int i = 0; i < 30; ++i) {
    const std::string text = "file " + std::to_string(i) + " line\n";
    many.write("m/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt", text);
    for (char c : text)
      expected += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  many.write("merge.fll", filterListBytes(list));
  const ProgramResult result = many.run({"--jobs=8", "/F=merge.fll", "m/*.txt", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(many.read("merged.txt"), expected);
  // The sources keep their lower case: the converted text goes to the merged file only.
  EXPECT_EQ(many.read("m/00.txt"), "file 0 line\n");
}

TEST_F(ParallelRuns, TheLogHoldsEveryErrorWhileTheDisplayListsAHundred) {
  // One file whose every byte is an invalid Base 64 character.
  many.write("junk.txt", std::string(150000, '*'));
  many.write("Tessik.log", "");
  const ProgramResult result = many.run({"--quiet", "junk.txt", "--add=24", "/G"});
  EXPECT_EQ(result.status, 1);
  const std::string line = "junk.txt: Warning - invalid Base 64 character '*'";
  std::size_t shown = 0;
  for (std::size_t at = result.err.find(line); at != std::string::npos;
       at = result.err.find(line, at + 1))
    ++shown;
  EXPECT_EQ(shown, 100u);
  EXPECT_NE(result.err.find(line + "\n100 errors found - limit reached\n"), std::string::npos);
  const std::string log = many.read("Tessik.log");
  std::size_t logged = 0;
  for (std::size_t at = log.find(line + "\r\n"); at != std::string::npos;
       at = log.find(line + "\r\n", at + 1))
    ++logged;
  EXPECT_EQ(logged, 150000u);
  EXPECT_EQ(log.size(), 150000u * (line.size() + 2));
}

TEST_F(ParallelRuns, AKillAtAnyMomentLeavesEveryOriginalUntouchedOrFullyConverted) {
  // Killed at moments spread over a whole run, so some kills land while results are flushed
  // and renamed: each file must then hold its old text or its whole new one, never a mix.
  std::vector<std::pair<std::string, std::string>> files;
  for (int f = 0; f < 300; ++f) {
    std::string text;
    for (int l = 0; l < 40 + f % 200; ++l)
      text += "line " + std::to_string(l) + " of file " + std::to_string(f) + "\r\n";
    files.emplace_back("k/f" + std::to_string(f) + ".txt", text);
  }
  const auto converted = [](std::string text) {
    std::erase(text, '\r');
    return text;
  };
  const auto startRun = [this] {
    const std::string program = std::string(TESSIK_BINARY_DIR) + "/bin/tessik";
    const std::string settings = "TESSIK_SETTINGS=" + many.file(".io/settings.ini");
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(many.path().c_str()) != 0)
        ::_exit(126);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      char* const env[] = {const_cast<char*>(settings.c_str()), nullptr};
      ::execle(program.c_str(), program.c_str(), "--quiet", "k/*.txt", "/EDU", "/G", nullptr, env);
      ::_exit(127);
    }
    return pid;
  };
  const auto writeFiles = [&] {
    std::filesystem::remove_all(many.path() / "k");
    for (const auto& [name, bytes] : files)
      many.write(name, bytes);
  };

  // How long a whole run takes here, so that the kills cover it.
  writeFiles();
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  ::waitpid(startRun(), &status, 0);
  const auto whole = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const auto& [name, bytes] : files)
    ASSERT_EQ(many.read(name), converted(bytes)) << name;

  std::mt19937 random(5);
  int partial = 0;
  // Kills spread over the run first; then, since a loaded machine makes runs unlike the one
  // measured, kills between the latest that found nothing done and the earliest that found all
  // done, until some have landed midway.
  const auto wholeMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(whole);
  std::chrono::microseconds nothingDone{0}, allDone = wholeMicroseconds * 2;
  for (int round = 0; round < 12 || (partial < 2 && round < 60); ++round) {
    writeFiles();
    const double share = (random() % 100) / 100.0;
    const auto delay = round < 12
                           ? std::chrono::duration_cast<std::chrono::microseconds>(
                                 wholeMicroseconds * (round + share) / 12)
                           : nothingDone + std::chrono::duration_cast<std::chrono::microseconds>(
                                               (allDone - nothingDone) * share);
    const pid_t pid = startRun();
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    int done = 0;
    for (const auto& [name, bytes] : files) {
      const std::string now = many.read(name);
      const bool untouched = now == bytes, whole = now == converted(bytes);
      EXPECT_TRUE(untouched || whole) << name << " after " << delay.count() << " us";
      done += whole ? 1 : 0;
    }
    if (done > 0 && done < static_cast<int>(files.size()))
      ++partial;
    else if (done == 0)
      nothingDone = std::max(nothingDone, delay);
    else
      allDone = std::min(allDone, delay);
    if (allDone <= nothingDone)
      allDone = nothingDone + wholeMicroseconds / 12;
  }
  // At least one kill landed in the middle of the run.
  EXPECT_GT(partial, 0);
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

TEST(ParallelRunsOption, JobsTakesANumberFromOneUp) {
  testing::ProgramFolder folder;
  folder.write("a.txt", "a\r\n");
  // Zero, a non-number and an empty value are each refused with status 2, unlike the status 1 of a
  // run that reports conversion errors.
  for (const char* bad : {"--jobs=0", "--jobs=x", "--jobs="}) {
    SCOPED_TRACE(bad);
    const testing::ProgramResult result = folder.run({bad, "a.txt", "/EDU", "/G"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--jobs takes a number"), std::string::npos) << result.err;
  }
  // With /T the result is read from a second file beside the source, named with .tSk added.
  EXPECT_EQ(folder.run({"--jobs=3", "/T", "a.txt", "/EDU", "/G"}).status, 0);
  EXPECT_EQ(folder.read("a.txt.tSk"), "a\n");
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

TEST_F(ParallelRuns, ALargeFileInPiecesOnAllCoresIsByteForByteOneChainsResult) {
  // 12 MB of every kind of line end, UTF-8 and Windows bytes, a long line near each edge.
  std::string big;
  for (int i = 0; big.size() < (std::size_t{12} << 20); ++i) {
    big += "line " + std::to_string(i) + " caf\xC3\xA9 \xE9t\xE9\t  ";
    big += i % 5000 == 4999 ? std::string(70000, 'x') : std::string();
    big += i % 4 == 0 ? "\r\n" : i % 4 == 1 ? "\n" : i % 4 == 2 ? "\r" : "  \r\n";
  }
  for (const std::vector<std::string>& list :
       {std::vector<std::string>{"/DE", "/EDU"}, std::vector<std::string>{"--text=unix", "/CU"},
        std::vector<std::string>{"--drop-lines=7$", "/TS4"}}) {
    SCOPED_TRACE(list.front());
    many.write("big.txt", big);
    // A dry run lists the same changes with any number of jobs.
    std::vector<std::string> dry{"--dry-run", "big.txt"};
    dry.insert(dry.end(), list.begin(), list.end());
    dry.push_back("/G");
    std::vector<std::string> dryOne = dry;
    dryOne.insert(dryOne.begin(), "--jobs=1");
    dry.insert(dry.begin(), "--jobs=8");
    const ProgramResult listed = many.run(dry);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("big.txt: "), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out, many.run(dryOne).out);
    std::vector<std::string> one{"--jobs=1", "/T", "big.txt"};
    one.insert(one.end(), list.begin(), list.end());
    one.push_back("/G");
    ASSERT_EQ(many.run(one).status, 0);
    const std::string expected = many.read("big.txt.tSk");
    std::vector<std::string> all{"--jobs=8", "big.txt"};
    all.insert(all.end(), list.begin(), list.end());
    all.push_back("/G");
    const ProgramResult result = many.run(all);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(many.read("big.txt") == expected);
    EXPECT_EQ(many.run({"--undo"}).status, 0);
    EXPECT_TRUE(many.read("big.txt") == big);
  }
}

TEST_F(ParallelRuns, PrintSaysWhetherAListSplitsAtLineEnds) {
  EXPECT_NE(
      many.run({"/CU", "/EDU", "--print"}).out.find("Splits large files at line ends: TRUE\n"),
      std::string::npos);
  // Numbers, reversed lines and sentences go across lines; a conversion after one that takes
  // line ends away would see other lines.
  for (const char* across : {"/AL1,1", "--add=34", "/CS", "/DE"})
    EXPECT_NE(
        many.run({"/EDU", across, "--print"}).out.find("Splits large files at line ends: FALSE\n"),
        std::string::npos)
        << across;
}

} // namespace
} // namespace tessik
