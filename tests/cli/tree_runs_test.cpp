// Runs of the real program over trees as users have them: links, repositories, binary files,
// earlier results, hard links, colliding results, signals and pipes.

#include "program_runner.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::contains;
using testing::ProgramFolder;
using testing::ProgramResult;

// The fixture does not turn test mode off, so tests that want the files themselves replaced pass
// --in-place.
class TreeRuns : public ::testing::Test {
protected:
  TreeRuns() { EXPECT_EQ(folder.run({"--set", "retainDate=0"}).status, 0); }

  // Sets the file's modification time to a fixed past moment.
  void setOldTime(const std::string& name) const {
    // The first entry is the access time, the second the modification time. A file rewritten
    // during the test would get a time far from this one.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.file(name).c_str(), times, 0), 0);
  }
  // stat follows links. If it fails, the zeroed structure gives 0, which no test takes for a right
  // time.
  long modifiedSeconds(const std::string& name) const {
    struct stat info {};
    ::stat(folder.file(name).c_str(), &info);
    return info.st_mtim.tv_sec;
  }
  // Two names with the same number are hard links to one file; different numbers on one file
  // system mean separate files.
  ino_t inode(const std::string& name) const {
    struct stat info {};
    ::stat(folder.file(name).c_str(), &info);
    return info.st_ino;
  }

  ProgramFolder folder;
};

TEST_F(TreeRuns, LinksMetInAFolderAreSkippedAndNamedUnlessFollowed) {
  folder.write("elsewhere/system.txt", "keep\r\n");
  setOldTime("elsewhere/system.txt");
  folder.write("tree/own.txt", "own\r\n");
  // Both links use absolute targets: this one leads to a file, the next to a folder, and the walk
  // has to recognise each kind.
  ASSERT_EQ(::symlink(folder.file("elsewhere/system.txt").c_str(),
                      folder.file("tree/alternative.txt").c_str()),
            0);
  ASSERT_EQ(::symlink(folder.file("elsewhere").c_str(), folder.file("tree/linked").c_str()), 0);

  ProgramResult result = folder.run({"--in-place", "tree", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("tree/own.txt"), "own\n");
  EXPECT_EQ(folder.read("elsewhere/system.txt"), "keep\r\n");
  EXPECT_EQ(modifiedSeconds("elsewhere/system.txt"), 1000000000);
  EXPECT_TRUE(contains(result.err, "Skipped symbolic link " + folder.file("tree/alternative.txt")))
      << result.err;
  EXPECT_TRUE(contains(result.err, "Skipped symbolic link " + folder.file("tree/linked")));
  // own.txt is the one processed. A linked folder counts as one skip, whatever it holds.
  EXPECT_TRUE(contains(result.err, "1 processed, 2 skipped\n"));

  // A link named by the user is followed: the file it names is converted and the link stays.
  result = folder.run({"--in-place", "tree/alternative.txt", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("elsewhere/system.txt"), "keep\n");
  // Replacing the link itself by the result would leave a regular file here and the target
  // unconverted.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("tree/alternative.txt")));

  // The step before converted this file, so its CR LF is put back for the run that follows links.
  // That run can reach it by two ways, through alternative.txt and through linked/system.txt.
  folder.write("elsewhere/system.txt", "keep\r\n");
  folder.write("elsewhere/deeper.txt", "deep\r\n");
  result = folder.run({"--in-place", "--follow-links", "tree", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("elsewhere/system.txt"), "keep\n");
  EXPECT_EQ(folder.read("elsewhere/deeper.txt"), "deep\n");
  EXPECT_FALSE(contains(result.err, "Skipped symbolic link"));
}

TEST_F(TreeRuns, FollowedLinksThatLeadBackUpTheTreeEnd) {
  // The link leads to a folder of its own, not to the one holding the program's own output
  // files, which a run that follows it would find changing under it.
  folder.write("outer/tree/a.txt", "a\r\n");
  // The target ".." is resolved from outer/tree, so "up" is outer, and outer/tree/up/tree/up could
  // be followed without end. Each round would meet the same a.txt again.
  ASSERT_EQ(::symlink("..", folder.file("outer/tree/up").c_str()), 0);
  const ProgramResult result =
      folder.run({"--in-place", "--follow-links", "outer/tree", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("outer/tree/a.txt"), "a\n");
}

TEST_F(TreeRuns, OnlyTheTextOfARepositoryIsConverted) {
  // The s suffix keeps the NUL bytes; a plain literal turned into a string would end at the first
  // one.
  const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0"s;
  // The literal is split because a hex escape takes in all hex digits that follow: "\x7fE" would
  // be read as a single escape.
  const std::string elf = "\x7f"
                          "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0>\0\r\n"s;
  const std::string gzip = "\x1f\x8b\x08\0\0\0\0\0\0\x03\xcb\x48\xcd\xc9\r\n\xc9\x07\0"s;
  const std::string utf16 = "\xff\xfeh\0i\0\r\0\n\0"s;
  // Compressed bytes with no NUL that are not UTF-8: the test on the first 100 bytes says binary.
  std::string packed;
  // Even places hold bytes from 0xC8 to 0xF8, odd ones 0x91 or, at multiples of 7, a CR. At i = 6
  // the byte is 0xCE, which opens a two-byte UTF-8 character, and i = 7 puts a CR where its second
  // byte belongs. The CRs would vanish if the file were converted.
  for (int i = 0; i < 200; ++i)
    packed += static_cast<char>(i % 2 == 0 ? 0xC8 + i % 50 : (i % 7 == 0 ? '\r' : 0x91));
  const std::string cyrillic = "Привет, мир!\r\nЭто текст.\r\n";
  const std::string greek = "Καλημέρα κόσμε\r\n";
  // The last e is written as \x65 because a plain e after \xe9 would be taken as part of the
  // escape.
  const std::string latin1 = "Caf\xe9 cr\xe8me br\xfbl\xe9\x65\r\n";
  // Each of these holds a CR that /EDU would remove, so a file converted by mistake differs from
  // its entry here.
  const std::map<std::string, std::string> binaries = {
      {"repo/.git/objects/pack/pack-1.pack", "PACK\0\0\0\x02\r\n"s},
      {"repo/.git/config", "[core]\r\n"},
      {"repo/.hg/store.txt", "x\r\n"},
      {"repo/src/.svn/entries", "y\r\n"},
      {"repo/logo.png", png},
      {"repo/bin/tool", elf},
      {"repo/notes.gz", gzip},
      {"repo/wide.txt", utf16},
      {"repo/packed.bin", packed}};
  for (const auto& [name, bytes] : binaries)
    folder.write(name, bytes);
  folder.write("repo/ru.txt", cyrillic);
  folder.write("repo/src/el.txt", greek);
  folder.write("repo/fr.txt", latin1);

  const ProgramResult result = folder.run({"--in-place", "repo", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  for (const auto& [name, bytes] : binaries)
    EXPECT_EQ(folder.read(name), bytes) << name;
  EXPECT_EQ(folder.read("repo/ru.txt"), "Привет, мир!\nЭто текст.\n");
  EXPECT_EQ(folder.read("repo/src/el.txt"), "Καλημέρα κόσμε\n");
  EXPECT_EQ(folder.read("repo/fr.txt"), "Caf\xe9 cr\xe8me br\xfbl\xe9\x65\n");
  // The three text files are processed. The five skipped are the binary files outside the
  // version-control folders; files inside .git, .hg and .svn are not counted at all, as those
  // folders are not entered.
  EXPECT_TRUE(contains(result.err, "3 processed, 5 skipped\n")) << result.err;
  EXPECT_TRUE(contains(result.err, "Skipped binary file " + folder.file("repo/logo.png")));

  // /BP processes them; a version-control folder given by name is entered.
  folder.write("repo/.git/config", "[core]\r\n");
  EXPECT_EQ(folder.run({"--in-place", "/BP", "repo/logo.png", "repo/.git", "/EDU", "/G"}).status,
            0);
  // Both CRs are gone, the one before the LF and the lone one before IHDR: with /BP the bytes are
  // treated like any text.
  EXPECT_EQ(folder.read("repo/logo.png"),
            "\x89PNG\n\x1a\n\0\0\0IHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0"s);
  EXPECT_EQ(folder.read("repo/.git/config"), "[core]\n");
}

TEST_F(TreeRuns, AStoredListKeepsItsChoiceToProcessBinaryFiles) {
  ASSERT_EQ(folder.run({"/BP", "/EDU", "--save=all.fll"}).status, 0);
  // The NUL byte makes this a binary file, which is skipped unless the list brings the /BP it was
  // saved with.
  folder.write("data.bin", "\0\r\n"s);
  const ProgramResult result = folder.run({"--in-place", "/F=all.fll", "data.bin", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("data.bin"), "\0\n"s);
}

TEST_F(TreeRuns, ExcludedNamesAreNeitherCollectedNorEntered) {
  folder.write("src/main.c", "m\r\n");
  folder.write("src/build/gen.c", "g\r\n");
  folder.write("src/run.log", "l\r\n");
  // One pattern names a folder, which is then not entered, so gen.c stays although no pattern
  // matches its own name. In the other, ? stands for one character, so *.l?g covers run.log.
  const ProgramResult result =
      folder.run({"--in-place", "--exclude=build", "--exclude=*.l?g", "src", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("src/main.c"), "m\n");
  EXPECT_EQ(folder.read("src/build/gen.c"), "g\r\n");
  EXPECT_EQ(folder.read("src/run.log"), "l\r\n");
  // For its run only.
  EXPECT_EQ(folder.run({"--in-place", "src", "/EDU", "/G"}).status, 0);
  EXPECT_EQ(folder.read("src/build/gen.c"), "g\n");
  // An empty pattern is refused as a wrong argument, before anything runs.
  EXPECT_EQ(folder.run({"--exclude=", "src", "/G"}).status, 2);
}

TEST_F(TreeRuns, APatternWithASlashNamesPathsBelowTheFolderGivenAsGitignoreDoes) {
  const std::vector<std::string> files = {"w/top.txt",        "w/sub/x.txt", "w/sub/y.txt",
                                          "w/sub/deep/x.txt", "w/docs/a.md", "w/other/sub/x.txt"};
  struct Case {
    std::vector<std::string> excludes;
    std::vector<std::string> left; // the files not converted
  };
  const Case cases[] = {
      {{"--exclude=sub/x.txt"}, {"w/sub/x.txt"}},
      {{"--exclude=/top.txt"}, {"w/top.txt"}},
      {{"--exclude=**/x.txt"}, {"w/sub/x.txt", "w/sub/deep/x.txt", "w/other/sub/x.txt"}},
      {{"--exclude=sub/*"}, {"w/sub/x.txt", "w/sub/y.txt", "w/sub/deep/x.txt"}},
      {{"--exclude=sub/"}, {"w/sub/x.txt", "w/sub/y.txt", "w/sub/deep/x.txt", "w/other/sub/x.txt"}},
      {{"--exclude=other/**"}, {"w/other/sub/x.txt"}},
      // Below the folder given, not from where the program runs.
      {{"--exclude=w/sub/x.txt"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.excludes.front());
    for (const std::string& name : files)
      folder.write(name, "t\r\n");
    std::vector<std::string> arguments = {"--in-place", "--no-undo"};
    arguments.insert(arguments.end(), c.excludes.begin(), c.excludes.end());
    arguments.insert(arguments.end(), {"w", "/EDU", "/G"});
    const ProgramResult result = folder.run(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    for (const std::string& name : files) {
      const bool left = std::find(c.left.begin(), c.left.end(), name) != c.left.end();
      EXPECT_EQ(folder.read(name), left ? "t\r\n" : "t\n") << name;
    }
  }
}

TEST_F(TreeRuns, AFollowedLinkThatLeadsNowhereIsNamedAndCountedAsSkipped) {
  folder.write("w/a.txt", "a\r\n");
  ASSERT_EQ(::symlink("missing.txt", folder.file("w/dangling.txt").c_str()), 0);
  const ProgramResult result =
      folder.run({"--in-place", "--no-undo", "--follow-links", "w", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "Skipped symbolic link " + folder.file("w/dangling.txt") +
                                       ": what it leads to does not exist"))
      << result.err;
  EXPECT_TRUE(contains(result.err, "1 processed, 1 skipped\n")) << result.err;
  EXPECT_EQ(folder.read("w/a.txt"), "a\n");
}

TEST_F(TreeRuns, TheNamesShownHoldNoDotFolders) {
  folder.write("w1/sub/x.txt", "x\r\n");
  for (const std::string given : {"w1/.", "./w1", "./w1/./sub/", "w1//sub"}) {
    SCOPED_TRACE(given);
    const ProgramResult result = folder.run({"/T", given, "/EDU", "/G"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.err, "] " + folder.file("w1/sub/x.txt") + "\n")) << result.err;
    EXPECT_FALSE(contains(result.err, "/./")) << result.err;
    EXPECT_FALSE(contains(result.err, "//")) << result.err;
  }
}

TEST_F(TreeRuns, ASecondTestModeRunDoesNotConvertTheFirstOnesResults) {
  folder.write("docs/a.txt", "one\n");
  folder.write("docs/TSK1A2B3C.TMP", "left by a hard stop\n");
  // The second round finds a.txt.tSk in the folder as well, yet the count must stay at one
  // processed and none skipped: earlier results and leftover temporary files are passed over
  // without being counted.
  for (int run = 0; run < 2; ++run) {
    const ProgramResult result = folder.run({"/T", "docs", "/CU", "/G"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.err, "1 processed, 0 skipped\n")) << result.err;
  }
  EXPECT_EQ(folder.read("docs/a.txt.tSk"), "ONE\n");
  EXPECT_FALSE(folder.exists("docs/a.txt.tSk.tSk"));
  EXPECT_FALSE(folder.exists("docs/TSK1A2B3C.TMP.tSk"));
  // A result named by the user is converted like any file.
  EXPECT_EQ(folder.run({"/T", "docs/a.txt.tSk", "/CL", "/G"}).status, 0);
  EXPECT_EQ(folder.read("docs/a.txt.tSk.tSk"), "one\n");
}

TEST_F(TreeRuns, ResultsThatWouldLandOnEachOtherAreReportedNotWritten) {
  const std::string out = folder.file("OUT");
  std::filesystem::create_directories(out);
  // With a new base folder both x.txt files are bound for OUT/x.txt, because s1 and s2 are not
  // repeated below it.
  ASSERT_EQ(folder.run({"--set", "changeBaseDir=1", "--set", "newBaseDir=" + out}).status, 0);
  folder.write("OB/s1/x.txt", "first\n");
  folder.write("OB/s2/x.txt", "second\n");
  ProgramResult result = folder.run({"--in-place", "OB", "/CU", "/G"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(folder.read("OUT/x.txt"), "FIRST\n");
  EXPECT_TRUE(contains(result.err, "Cannot write file " + out + "/x.txt: " +
                                       folder.file("OB/s1/x.txt") + " of this run goes there too"))
      << result.err;
  // The file that comes first keeps the name. The second one is an error, not a skip, so the skip
  // count stays 0.
  EXPECT_TRUE(contains(result.err, "1 processed, 0 skipped\n"));
  EXPECT_EQ(testing::tempFilesIn(folder.file("OB/s2")), std::vector<std::string>{});

  // A new extension must not replace a file before the run has read it.
  ASSERT_EQ(folder
                .run({"--set", "changeBaseDir=0", "--set", "changeExtension=1", "--set",
                      "newExtension=txt"})
                .status,
            0);
  folder.write("ext/a.doc", "doc\n");
  folder.write("ext/a.txt", "txt\n");
  // With the extension txt, the result of a.doc would land on a.txt, which is an input of the same
  // run. a.txt keeps its name for its own result, and a.doc is reported and left as it was.
  result = folder.run({"--in-place", "ext", "/CU", "/G"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(folder.read("ext/a.txt"), "TXT\n");
  EXPECT_EQ(folder.read("ext/a.doc"), "doc\n");
  EXPECT_TRUE(contains(result.err, "Cannot write file " + folder.file("ext/a.txt") + ": " +
                                       folder.file("ext/a.txt") + " of this run goes there too"))
      << result.err;
}

TEST_F(TreeRuns, EveryHardLinkedNameIsConverted) {
  folder.write("a.txt", "a\r\n");
  ASSERT_EQ(::link(folder.file("a.txt").c_str(), folder.file("b.txt").c_str()), 0);
  // Each result replaces a name by a new file, so converting a.txt leaves the old bytes under
  // b.txt. That is why the second name must be converted too, and why the inodes differ
  // afterwards.
  const ProgramResult result = folder.run({"--in-place", "a.txt", "b.txt", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "2 processed, 0 skipped\n")) << result.err;
  EXPECT_EQ(folder.read("a.txt"), "a\n");
  EXPECT_EQ(folder.read("b.txt"), "a\n");
  EXPECT_NE(inode("a.txt"), inode("b.txt"));
}

TEST_F(TreeRuns, DosToUnixKeepsTheLinesOfTextThatHasUnixLineEnds) {
  ProgramResult result = folder.run({"--stdio", "/EDU", "/G"}, "a\nb\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "a\nb\n");
  folder.write("code.c", "int a;\r\nint b;\r\n");
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(folder.run({"--in-place", "code.c", "/EDU", "/G"}).status, 0);
  EXPECT_EQ(folder.read("code.c"), "int a;\nint b;\n");
  EXPECT_EQ(folder.run({"--stdio", "/EDM", "/G"}, "a\rb\r\n").out, "a\rb\r");
  // Other stray ends still go: a lone CR on the way to Unix.
  EXPECT_EQ(folder.run({"--stdio", "/EDU", "/G"}, "a\r\nb\rc\r\n").out, "a\nbc\n");
}

TEST_F(TreeRuns, ARunThatMatchesNoFileSaysSo) {
  folder.write("a.txt", "a\n");
  ProgramResult result = folder.run({"/CU", "*.none", "*.gone", "/G"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(contains(result.err, "No files matched *.none *.gone")) << result.err;
  std::filesystem::create_directories(folder.file("hollow"));
  result = folder.run({"/CU", "hollow", "/G"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(contains(result.err, "No files matched hollow/*.*")) << result.err;
}

TEST_F(TreeRuns, InPlaceHoldsForItsRunOnly) {
  folder.write("a.txt", "a\n");
  // Each /G runs what stands before it, so one command line makes two runs: the first turns "a"
  // into "A" in the file, the second reads that "A" and writes "a" to a.txt.tSk.
  EXPECT_EQ(folder.run({"--in-place", "a.txt", "/CU", "/G", "a.txt", "/CL", "/G"}).status, 0);
  // The first run replaced the file; the second, in test mode as remembered, wrote beside it.
  EXPECT_EQ(folder.read("a.txt"), "A\n");
  EXPECT_EQ(folder.read("a.txt.tSk"), "a\n");
  EXPECT_EQ(folder.run({"--settings"}).out.find("testMode=1") != std::string::npos, true);
  // The two switches contradict each other, so the command is refused.
  EXPECT_EQ(folder.run({"/T", "--in-place", "a.txt", "/CU", "/G"}).status, 2);
}

// One signal stops a run as Ctrl-C does: the file is left whole and nothing is left beside it.
TEST_F(TreeRuns, HangUpQuitAndTerminateStopLikeCtrlC) {
  for (const int signal : {SIGHUP, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const ProgramResult result = folder.runInterrupted({"--stdio", "/CU", "/G"}, "text\n", signal);
    // The program ends by itself with 1; a death by the signal would not leave the "Interrupted."
    // line.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(contains(result.err, "Interrupted.")) << result.err;
  }
  // Some 5 MB, to give the signal time to arrive while the file is being worked on.
  std::string text;
  for (int i = 0; i < 400000; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  // Every CR in the text stands before an LF, so dropping them all gives exactly what /EDU writes.
  const std::string converted = [&] {
    std::string unix = text;
    std::erase(unix, '\r');
    return unix;
  }();
  // A second signal stops the program at once (SIGQUIT then leaves a core, so it is sent once).
  for (const auto& [signal, count] :
       {std::pair{SIGHUP, 1}, {SIGHUP, 2}, {SIGQUIT, 1}, {SIGTERM, 1}, {SIGTERM, 2}}) {
    SCOPED_TRACE(std::to_string(signal) + " sent " + std::to_string(count));
    // Written anew each round, since the round before may have finished its conversion.
    folder.write("big/data.txt", text);
    folder.runSignalled({"--in-place", "big/data.txt", "/EDU", "/G"}, signal, count);
    const std::string after = folder.read("big/data.txt");
    // The signal may come before or after the result is put in place, so both whole texts are
    // right and a part of one is not. The message gives just the size, not megabytes of text.
    EXPECT_TRUE(after == text || after == converted) << after.size();
    EXPECT_EQ(testing::tempFilesIn(folder.file("big")), std::vector<std::string>{});
  }
}

// Runs the program with standard output on a pipe whose reader has gone; the exit status.
ProgramResult runIntoClosedPipe(const ProgramFolder& folder,
                                const std::vector<std::string>& arguments,
                                const std::string& input) {
  // Input comes from a file, so the parent has nothing to feed and can simply wait for the end.
  folder.write(".io/in", input);
  int fds[2];
  if (::pipe(fds) != 0)
    return {};
  ::close(fds[0]);
  // The read end was closed before the fork, so no process holds it and the program's first write
  // to the pipe finds no reader.
  const std::string program = std::string(TESSIK_BINARY_DIR) + "/bin/tessik";
  const std::string settings = "TESSIK_SETTINGS=" + (folder.path() / ".io/settings.ini").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(folder.file(".io/in").c_str(), O_RDONLY);
    const int err = ::open(folder.file(".io/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::chdir(folder.path().c_str()) != 0 || in < 0 || err < 0)
      ::_exit(126);
    ::dup2(in, 0);
    ::dup2(fds[1], 1);
    ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    char* envp[] = {const_cast<char*>(settings.c_str()), nullptr};
    ::execve(program.c_str(), argv.data(), envp);
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProgramResult result;
  // A death by a signal gives -1 here, unlike in Started, so a status above 128 can only come from
  // the program's own exit.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = folder.read(".io/err");
  return result;
}

TEST_F(TreeRuns, AClosedPipeEndsTheRunQuietlyAsTheStandardToolsDo) {
  std::string text;
  for (int i = 0; i < 100000; ++i)
    text += "line\r\n";
  const ProgramResult result = runIntoClosedPipe(folder, {"--stdio", "/EDU", "/G"}, text);
  // 141 is 128 + 13, the number of SIGPIPE: the status a shell reports for a tool that this signal
  // ended. Here the program itself exits with it.
  EXPECT_EQ(result.status, 141);
  EXPECT_EQ(result.err, "");
}

} // namespace
} // namespace tessik
