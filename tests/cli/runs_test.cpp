#include "program_runner.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

// A folder whose remembered options replace files in place.
class Runs : public ::testing::Test {
protected:
  // This first run also creates the .io folder, which both forking helpers below need.
  Runs() { EXPECT_EQ(folder.run({"--set", "testMode=0", "--set", "retainDate=0"}).status, 0); }
  ProgramFolder folder;
};

TEST_F(Runs, TwoRunsOnOneCommandLineEachGetTheirOwnListAndFiles) {
  folder.write("a.txt", "Alpha\r\nBeta\r\n");
  folder.write("b.txt", "Gamma\n");
  // /G runs what has been collected so far, and the arguments after it start a new list. The
  // messages then carry the number of their run.
  const ProgramResult result = folder.run({"a.txt", "/CU", "/EDU", "/G", "b.txt", "/CL", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("a.txt"), "ALPHA\nBETA\n");
  EXPECT_EQ(folder.read("b.txt"), "gamma\n");
  EXPECT_NE(result.err.find("[1] Complete."), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("[2] Complete."), std::string::npos);
}

TEST_F(Runs, TwoRunsOverTheSameFileBothTakeEffect) {
  // Large enough that the runs overlap: neither may convert the original under the other.
  std::string text;
  // Comes to about 2.5 MB.
  for (int i = 0; i < 200000; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  folder.write("same.txt", text);
  const ProgramResult result = folder.run({"same.txt", "/CU", "/G", "same.txt", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Has both changes, capitals and plain line ends. If one run had read the original while the
  // other was still at work, the later replacement would lose one of them.
  std::string expected;
  for (int i = 0; i < 200000; ++i)
    expected += "LINE " + std::to_string(i) + "\n";
  // Compares with == so that a failure prints 40 bytes and not the whole text.
  EXPECT_TRUE(folder.read("same.txt") == expected) << folder.read("same.txt").substr(0, 40);
}

TEST_F(Runs, AfterARunTheNextFilterListReplacesTheListInsteadOfInsertingIntoIt) {
  // Without /G the list is only saved; a.txt does not even exist yet.
  ASSERT_EQ(folder.run({"/CU", "a.txt", "--save=a.fll"}).status, 0);
  // Only b.fll's own output entry is in test mode.
  ASSERT_EQ(folder.run({"/T", "/CL", "b.txt", "--save=b.fll"}).status, 0);
  folder.write("a.txt", "Aa\n");
  folder.write("b.txt", "Bb\n");
  // If b.fll were inserted into the first list, a.txt would be converted again and end up in small
  // letters.
  const ProgramResult result = folder.run({"/F=a.fll", "/G", "/F=b.fll", "/G", "/Q"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("a.txt"), "AA\n");
  EXPECT_EQ(folder.read("b.txt"), "Bb\n");
  // The result of test mode goes to a file with .tSk added to the name, and b.txt keeps its bytes.
  EXPECT_EQ(folder.read("b.txt.tSk"), "bb\n");
}

TEST_F(Runs, AnExistingFileWhoseNameBeginsWithADashIsConvertedWhenItIsNoSwitch) {
  folder.write("-dash.txt", "a\r\n");
  folder.write("-cu", "b\r\n");
  const ProgramResult result = folder.run({"/EDU", "-dash.txt", "/CU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("-dash.txt"), "A\n");
  EXPECT_EQ(folder.read("-cu"), "b\r\n");
  // -cu is also a well-formed switch: written as a path it is the file, given alone an error.
  EXPECT_EQ(folder.run({"/EDU", "./-cu", "/G"}).status, 0);
  EXPECT_EQ(folder.read("-cu"), "b\n");
  EXPECT_EQ(folder.run({"/EDU", "-cu", "/G"}).status, 2);
}

TEST_F(Runs, TestModeWritesBesideTheFileAndLeavesItAlone) {
  folder.write("docs/a.txt", "one two\n");
  folder.write("docs/b.txt", "three\n");
  // /T overrides the remembered testMode=0 for this run.
  const ProgramResult result = folder.run({"/T", "docs", "/CT", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("docs/a.txt"), "one two\n");
  EXPECT_EQ(folder.read("docs/a.txt.tSk"), "One Two\n");
  EXPECT_EQ(folder.read("docs/b.txt.tSk"), "Three\n");
  EXPECT_NE(result.err.find("2 processed, 0 skipped\nComplete.\n"), std::string::npos);
}

TEST_F(Runs, AbsolutePathsAndASavedListOverThem) {
  folder.write("in/notes.txt", "cat and cat\n");
  // The saved list names no files; the path is added when it is loaded.
  ASSERT_EQ(folder.run({"/S=cat", "/R=dog", "--save=tidy.fll"}).status, 0);
  const ProgramResult result = folder.run({"/F=tidy.fll", folder.file("in/notes.txt"), "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("in/notes.txt"), "dog and dog\n");
}

TEST_F(Runs, AFileThatCannotBeReadGivesStatusOneAndIsLoggedWhenTheLogExists) {
  folder.write("good.txt", "x\n");
  // The missing file comes first, so good.txt shows that the run goes on after an error.
  ProgramResult result = folder.run({"missing.txt", "good.txt", "/CU", "/G"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Cannot open file missing.txt"), std::string::npos) << result.err;
  EXPECT_EQ(folder.read("good.txt"), "X\n");
  // The program does not create the log by itself. An empty file of that name, written next, is
  // what turns logging on.
  EXPECT_FALSE(folder.exists("Tessik.log"));

  folder.write("Tessik.log", "");
  result = folder.run({"missing.txt", "/CU", "/G"});
  EXPECT_EQ(result.status, 1);
  // The log's lines end with CR LF, here too.
  EXPECT_EQ(folder.read("Tessik.log"),
            "Cannot open file missing.txt: " + std::string(std::strerror(ENOENT)) + "\r\n");
}

// Runs the program in `folder` with standard input, output and error closed; the exit status.
int runWithClosedStreams(const ProgramFolder& folder, const std::vector<std::string>& arguments) {
  const std::string program = std::string(TESSIK_BINARY_DIR) + "/bin/tessik";
  const std::string settings = "TESSIK_SETTINGS=" + (folder.path() / ".io/settings.ini").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.path().c_str()) != 0)
      ::_exit(126);
    ::close(0);
    ::close(1);
    ::close(2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Only the settings file is passed on; the program runs without HOME and PATH.
    char* envp[] = {const_cast<char*>(settings.c_str()), nullptr};
    ::execve(program.c_str(), argv.data(), envp);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Runs, ClosedStandardStreamsAreNotTakenByTheProgramsOwnFiles) {
  // Otherwise the first files the program opens get the numbers 0 to 2, and its progress lines
  // are written into them.
  folder.write("a.txt", "hello\r\n");
  EXPECT_EQ(runWithClosedStreams(folder, {"a.txt", "/CU", "/EDU", "/G"}), 0);
  EXPECT_EQ(folder.read("a.txt"), "HELLO\n");
  // With --stdio the closed input is the source itself, so this has to fail, while the run over a
  // file above succeeds.
  EXPECT_EQ(runWithClosedStreams(folder, {"--stdio", "/CU", "/G"}), 1);
}

// Runs the program in `folder` with files limited to `bytes` (a longer write fails with EFBIG).
ProgramResult runWithFileSizeLimit(const ProgramFolder& folder,
                                   const std::vector<std::string>& arguments, rlim_t bytes) {
  const std::string program = std::string(TESSIK_BINARY_DIR) + "/bin/tessik";
  const std::string settings = "TESSIK_SETTINGS=" + (folder.path() / ".io/settings.ini").string();
  const std::string errors = (folder.path() / ".io/err").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Messages go to the file that read(".io/err") collects below. Standard output stays that of
    // the test.
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::chdir(folder.path().c_str()) != 0 || err < 0)
      ::_exit(126);
    ::dup2(err, 2);
    // By default SIGXFSZ ends the process. An ignored signal stays ignored across execve, so the
    // program sees a failed write instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit, and execve keeps them.
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    char* envp[] = {const_cast<char*>(settings.c_str()), nullptr};
    ::execve(program.c_str(), argv.data(), envp);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProgramResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = folder.read(".io/err");
  return result;
}

TEST_F(Runs, ASavedListThatCannotBeWrittenWholeLeavesTheEarlierFileAsItWas) {
  ASSERT_EQ(folder.run({"/CU", "--save=keep.fll"}).status, 0);
  const std::string before = folder.read("keep.fll");
  std::vector<std::string> arguments;
  // Each pair brings at least 120 characters of text, so 100 pairs make 12000 or more, well above
  // the limit of 4096 bytes.
  for (int i = 0; i < 100; ++i) {
    arguments.push_back("/S=search text number " + std::to_string(i) + std::string(40, 'a'));
    arguments.push_back("/R=replacement number " + std::to_string(i) + std::string(40, 'b'));
  }
  arguments.push_back("--save=keep.fll");
  const ProgramResult result = runWithFileSizeLimit(folder, arguments, 4096);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("keep.fll: " + std::string(std::strerror(EFBIG))), std::string::npos)
      << result.err;
  // The new list must not be written over the old file directly, since the failing write would
  // leave it cut off.
  EXPECT_EQ(folder.read("keep.fll"), before);
  // No partly written file with a name beginning with TSK may stay behind either.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("TSK")) << entry.path();
}

TEST_F(Runs, PlainLinesWhenStandardErrorIsNoTerminal) {
  folder.write("a.txt", "a\n");
  const ProgramResult result = folder.run({"a.txt", "/CU", "/G"});
  // ProgramFolder sends standard error to a file, so the whole text can be compared, with no
  // control characters for a terminal in it.
  EXPECT_EQ(result.err, "[  0%] a.txt\n1 processed, 0 skipped\nComplete.\n");
  // /L= takes the names of the files from this list. The first run left a capital A in a.txt, so
  // the small letter at the end proves that the silent run did its work.
  folder.write("list.txt", "a.txt\n");
  EXPECT_EQ(folder.run({"--quiet", "/L=list.txt", "/CL", "/G"}).err, "");
  EXPECT_EQ(folder.read("a.txt"), "a\n");
}

TEST_F(Runs, CtrlCInterruptsTheRunAndGivesStatusOne) {
  const ProgramResult result = folder.runInterrupted({"--stdio", "/CU", "/G"}, "text\n");
  // Status 1 means the program caught SIGINT and ended by itself; had the signal killed it, the
  // status would be -1.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("Interrupted."), std::string::npos) << result.err;
}

} // namespace
} // namespace tessik

namespace tessik {
namespace {

TEST_F(Runs, ReverseLineOrderReadsAFileFromItsEnd) {
  std::string text = "\xEF\xBB\xBF";
  std::string expected;
  for (int i = 0; i < 30000; ++i) {
    const std::string line = "line " + std::to_string(i) +
                             (i % 3 == 0   ? "\r\n"
                              : i % 3 == 1 ? "\n"
                                           : "\r");
    text += line;
    expected.insert(0, line);
  }
  text += "last without an end";
  // The byte order mark stays first; the last line takes the line end of the one before.
  expected.insert(0, "\xEF\xBB\xBF"
                     "last without an end\r");
  folder.write("a.txt", text);
  folder.write("b.txt", text);
  // Standard input redirected from a file, a file named, test mode, and undo after it.
  const ProgramResult redirected = folder.run({"--stdio", "--add=34", "/G"}, text);
  ASSERT_EQ(redirected.status, 0) << redirected.err;
  EXPECT_TRUE(redirected.out == expected);
  const ProgramResult named = folder.run({"a.txt", "--add=34", "/G"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_TRUE(folder.read("a.txt") == expected);
  EXPECT_EQ(folder.run({"/T", "b.txt", "--add=34", "/G"}).status, 0);
  EXPECT_TRUE(folder.read("b.txt.tSk") == expected);
  EXPECT_EQ(folder.run({"--undo"}).status, 0);
  EXPECT_TRUE(folder.read("a.txt") == text);
}

} // namespace
} // namespace tessik
