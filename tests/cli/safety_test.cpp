// The real program against other programs, special files, odd names and limits: nothing a user
// keeps is lost or damaged, and nothing runs away.

#include "model/file_program_entries.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/parameter_entries.h"
#include "model/settings_store.h"
#include "program_runner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

// The lambda takes an unsigned char because std::toupper is undefined for negative values, which a
// plain char holding a byte above 127 can be.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

using Clock = std::chrono::steady_clock;

// Waits (for at most 20 seconds, so a fault fails the test instead of hanging it) until `done`.
template <typename Condition> bool waitFor(Condition done) {
  // A steady clock is not moved when the system time is set, so the 20 seconds hold in any case.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  // The condition is tried before the time is checked, so one that already holds returns at once.
  // It may have side effects, such as opening or draining a pipe, and is called again about every
  // 2 ms until it succeeds.
  while (!done()) {
    // The time is looked at only between two calls, so a condition must not block by itself: pipes
    // are opened with O_NONBLOCK and children polled with WNOHANG.
    if (Clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// One program started in the background, with its own standard error file.
class Started {
public:
  /// A resource limit (setrlimit) the program runs under.
  struct Limit {
    int resource;
    // Becomes both the soft and the hard limit, so an unprivileged program cannot raise it again.
    rlim_t value;
  };

  // Returns as soon as the child is forked, perhaps before the program has done anything. Tests
  // must therefore wait for a sign of progress, such as a line in err() or a file, before they
  // rely on its state.
  Started(const ProgramFolder& folder, const std::vector<std::string>& arguments,
          const std::string& name, std::vector<Limit> limits = {})
      : folder(folder), errName(".io/" + name + ".err") {
    std::filesystem::create_directories(folder.path() / ".io");
    const std::string program = std::string(TESSIK_BINARY_DIR) + "/bin/tessik";
    const std::string settings = "TESSIK_SETTINGS=" + (folder.path() / ".io/settings.ini").string();
    // The program gets an environment of just two variables. PATH is one of them because the
    // commands in the filter lists find sh, cat and tr by name.
    const std::string path =
        "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    const std::string errors = folder.file(errName);
    pid = ::fork();
    if (pid == 0) {
      // Standard output and standard error become duplicates of this one descriptor. They share
      // its file offset, so neither overwrites the other, and err() returns both.
      const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = ::open("/dev/null", O_RDONLY);
      // The child leaves with _exit, not exit, so it neither runs the test program's exit handlers
      // nor flushes its copied output buffers. Status 126 means that the setup failed, 127 that
      // execve did.
      if (::chdir(folder.path().c_str()) != 0 || err < 0 || in < 0)
        ::_exit(126);
      ::dup2(in, 0);
      ::dup2(err, 1);
      ::dup2(err, 2);
      // Signal dispositions are inherited: the program must mind them itself.
      std::signal(SIGXFSZ, SIG_DFL);
      // Limits are set in the child after the fork, so the test process keeps its own; they stay
      // in force across execve.
      for (const Limit& given : limits) {
        const rlimit limit{given.value, given.value};
        ::setrlimit(given.resource, &limit);
      }
      // execve wants pointers to non-const characters but does not change them, so the casts are
      // harmless. The strings outlive the call because they belong to the constructor's frame and
      // arguments.
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      // execve finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      char* envp[] = {const_cast<char*>(settings.c_str()), const_cast<char*>(path.c_str()),
                      nullptr};
      ::execve(program.c_str(), argv.data(), envp);
      ::_exit(127);
    }
  }
  // A failed ASSERT leaves the test early with the program perhaps still waiting at a pipe. It is
  // killed with SIGKILL, which it cannot catch, and then reaped so that no zombie stays behind.
  ~Started() {
    // After a failed fork pid is -1, and kill(-1) would signal every process the user may signal.
    // After reaping, the number may already belong to another process.
    if (pid > 0 && !finished) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  std::string err() const { return folder.read(errName); }
  bool running() {
    if (finished)
      return false;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      finished = true;
      exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !finished;
  }
  /// The exit status (128 + the signal for a killed program).
  int wait() {
    if (!finished) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      finished = true;
      exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exitStatus;
  }
  void interrupt() const { ::kill(pid, SIGINT); }
  bool catchesInterrupts() const { return testing::catchesSignal(pid, SIGINT); }

private:
  // Held by reference: the folder must outlive this object. The tests use the fixture's folder,
  // which is destroyed after the locals of the test body.
  const ProgramFolder& folder;
  std::string errName;
  pid_t pid = -1;
  // Set once the child has been reaped; from then on pid must not be signalled or waited for.
  bool finished = false;
  int exitStatus = -1;
};

// A filter list whose one conversion is an external program that waits at each file until the
// test lets it go on (through the named pipe "go"), then upper-cases the file. Each file it
// starts on adds a line to "started".
class SlowList {
public:
  explicit SlowList(const ProgramFolder& folder) : folder(folder) {
    EXPECT_EQ(::mkfifo(folder.file("go").c_str(), 0600), 0);
    TMemorySettingsStore settings;
    TFilterListDocument list(settings);
    auto input = std::make_unique<TInputObject>(fromFile);
    input->inputFromFile = true;
    auto program = std::make_unique<TExecuteObject>(fromFile);
    program->commandLine =
        "sh -c 'echo >> started; cat go > /dev/null; tr a-z A-Z < feed > result'";
    program->fileForProgram = "feed";
    program->fileFromProgram = "result";
    auto output = std::make_unique<TOutputObject>(fromFile);
    output->outputToFile = true;
    list.appendEntry(std::move(input));
    list.appendEntry(std::move(program));
    list.appendEntry(std::move(output));
    saveFilterListFile(folder.file("slow.fll"), list);
  }

  /// Waits until the program has started on its `n`th file.
  bool startedOn(int n) const {
    return waitFor([&] {
      // Each start leaves one line end and the file is only appended to, so the count runs on over
      // all files of the run, not just the present one.
      const std::string started = folder.read("started");
      return std::count(started.begin(), started.end(), '\n') >= n;
    });
  }
  /// Lets the waiting program go on with the file it has; gives up when `run` ends.
  bool release(Started& run) const {
    return waitFor([&] {
      // Opening a named pipe for writing with O_NONBLOCK fails while nobody has it open for
      // reading, so success proves that cat is there. Nothing is written: closing the descriptor
      // gives cat its end of file.
      const int fd = ::open(folder.file("go").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0)
        return !run.running(); // no program waits yet
      ::close(fd);
      return true;
    });
  }

private:
  const ProgramFolder& folder;
};

// Searches subfolders too, and looks at the start of the name, with case: "TSK1A2B3C.TMP" counts
// as temporary, while a test mode result such as "a.txt.tSk" does not.
bool noTemporaryFilesIn(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().filename().string().starts_with("TSK"))
      return false;
  return true;
}

// A folder whose remembered options replace files in place.
class Safety : public ::testing::Test {
protected:
  // This must be EXPECT: a failing ASSERT returns from the function, which a constructor does not
  // allow.
  Safety() { EXPECT_EQ(folder.run({"--set", "testMode=0", "--set", "retainDate=0"}).status, 0); }
  ProgramFolder folder;
};

TEST_F(Safety, TwoProcessesOnOneFolderTakeTurnsOnEachFile) {
  const std::string a = "Alpha Text\n";
  const std::string b = std::string(100000, 'b') + "\nBeta\n";
  folder.write("a.txt", a);
  folder.write("b.txt", b);
  const SlowList slow(folder);
  Started first(folder, {"/F=slow.fll", "*.txt", "/G"}, "first");
  ASSERT_TRUE(slow.startedOn(1)) << first.err();
  // The first run holds a.txt; the second must wait for it, not convert the original under it.
  Started second(folder, {"*.txt", "/CL", "/G"}, "second");
  // The message shows that the second run reached a.txt while the first still held it. Releasing
  // the first run earlier could let it finish before the two ever met, and the test would prove
  // nothing.
  ASSERT_TRUE(waitFor([&] {
    return second.err().find("Waiting for another run to finish with " + folder.file("a.txt")) !=
           std::string::npos;
  })) << second.err();
  // The first run may wait once for each file, so it is released until it ends. release() also
  // returns true for a finished run, which lets the loop stop.
  while (first.running())
    ASSERT_TRUE(slow.release(first));
  EXPECT_EQ(first.wait(), 0) << first.err();
  EXPECT_EQ(second.wait(), 0) << second.err();
  // a.txt: upper-cased first, then lower-cased; b.txt by both lists in either order.
  EXPECT_EQ(folder.read("a.txt"), lower(a));
  const std::string both = folder.read("b.txt");
  // Whichever run came last decides the case of the letters. Anything but one of the two complete
  // texts would mean that the runs had mixed their output.
  EXPECT_TRUE(both == lower(b) || both == upper(b)) << both.substr(0, 20) << " " << both.size();
  EXPECT_TRUE(noTemporaryFilesIn(folder.path()));
}

// The slow list stops at each file after it was read and before its result is put back, and the
// test changes the file in that gap. Files are taken in the order of the arguments, so the count
// given to startedOn() tells which one is waiting.
TEST_F(Safety, AFileChangedByAnotherProgramWhileItIsConvertedKeepsThatVersion) {
  folder.write("replaced.txt", "old text\n");
  folder.write("truncated.txt", "a long text that someone cuts short\n");
  folder.write("deleted.txt", "gone soon\n");
  folder.write("kept.txt", "converted\n");
  const SlowList slow(folder);
  Started run(folder,
              {"/F=slow.fll", "replaced.txt", "truncated.txt", "deleted.txt", "kept.txt", "/G"},
              "run");
  // Saved by rename, as editors do.
  ASSERT_TRUE(slow.startedOn(1)) << run.err();
  folder.write("new.tmp", "new text\n");
  std::filesystem::rename(folder.file("new.tmp"), folder.file("replaced.txt"));
  ASSERT_TRUE(slow.release(run));
  ASSERT_TRUE(slow.startedOn(2)) << run.err();
  // Unlike the rename above, this changes the same file in place, so its inode stays the same. Six
  // bytes leave "a long".
  std::filesystem::resize_file(folder.file("truncated.txt"), 6);
  ASSERT_TRUE(slow.release(run));
  ASSERT_TRUE(slow.startedOn(3)) << run.err();
  // The conversion must not bring a deleted file back.
  std::filesystem::remove(folder.file("deleted.txt"));
  ASSERT_TRUE(slow.release(run));
  ASSERT_TRUE(slow.startedOn(4)) << run.err();
  ASSERT_TRUE(slow.release(run));
  // Three of the four files were left alone, so the status is 1 although kept.txt was converted.
  EXPECT_EQ(run.wait(), 1) << run.err();

  EXPECT_EQ(folder.read("replaced.txt"), "new text\n");
  EXPECT_EQ(folder.read("truncated.txt"), "a long");
  EXPECT_FALSE(folder.exists("deleted.txt"));
  EXPECT_EQ(folder.read("kept.txt"), "CONVERTED\n");
  for (const char* name : {"replaced.txt", "truncated.txt", "deleted.txt"})
    EXPECT_NE(run.err().find(std::string(name) + " changed while it was converted; left as it is"),
              std::string::npos)
        << name << "\n"
        << run.err();
  EXPECT_NE(run.err().find("1 processed"), std::string::npos) << run.err();
  EXPECT_TRUE(noTemporaryFilesIn(folder.path()));
}

TEST_F(Safety, AnInterruptedTestModeRunKeepsTheEarlierCompleteResult) {
  // The list hands the text to a program through a named pipe that the test reads: while the
  // test does not read, the run waits in the middle of the file.
  ASSERT_EQ(::mkfifo(folder.file("feed").c_str(), 0600), 0);
  {
    TMemorySettingsStore settings;
    TFilterListDocument list(settings);
    auto input = std::make_unique<TInputObject>(fromFile);
    input->inputFromFile = true;
    auto program = std::make_unique<TExecuteObject>(fromFile);
    program->commandLine = "sh -c 'echo PARTIAL > result'";
    program->fileForProgram = "feed";
    program->fileFromProgram = "result";
    auto output = std::make_unique<TOutputObject>(fromFile);
    output->outputToFile = true;
    list.appendEntry(std::move(input));
    list.appendEntry(std::move(program));
    list.appendEntry(std::move(output));
    saveFilterListFile(folder.file("piped.fll"), list);
  }
  folder.write("a.txt", std::string(1 << 20, 'x'));
  folder.write("a.txt.tSk", "COMPLETE EARLIER RESULT\n");
  const int feed = ::open(folder.file("feed").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  Started run(folder, {"/F=piped.fll", "/T", "a.txt", "/G"}, "run");
  char buffer[65536];
  ASSERT_TRUE(waitFor([&] { return ::read(feed, buffer, sizeof buffer) > 0; })) << run.err();
  run.interrupt();
  ASSERT_TRUE(waitFor([&] { return run.err().find("Interrupting") != std::string::npos; }));
  // Now the run may go on: it stops after the chunk it is writing.
  ASSERT_TRUE(waitFor([&] {
    const ssize_t got = ::read(feed, buffer, sizeof buffer);
    return got == 0 && !run.running();
  }));
  ::close(feed);
  EXPECT_EQ(run.wait(), 1) << run.err();
  EXPECT_NE(run.err().find("Interrupted."), std::string::npos) << run.err();
  EXPECT_EQ(folder.read("a.txt.tSk"), "COMPLETE EARLIER RESULT\n");
  EXPECT_EQ(folder.read("a.txt"), std::string(1 << 20, 'x'));
  EXPECT_NE(run.err().find("so is an earlier NAME.tSk of it in test mode"), std::string::npos)
      << run.err();
  EXPECT_TRUE(noTemporaryFilesIn(folder.path()));
}

// The list text is built with its length, because a plain C string would end at the first NUL: 11
// bytes for the first line, 4 for the second and 9 for the third make 24.
TEST_F(Safety, ANameHoldingANulByteIsReportedAndSkipped) {
  folder.write("sub/a.txt", "original\n");
  folder.write("good.txt", "good\n");
  // From a list file: "sub/a.txt<NUL>" once overwrote sub/a.txt in test mode, and ".<NUL>x"
  // searched its own folder until the stack ran out.
  folder.write("list.txt", std::string("sub/a.txt\0\n.\0x\ngood.txt\n", 24));
  const ProgramResult result = folder.run({"/T", "/L=list.txt", "/CU", "/G"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(folder.read("sub/a.txt"), "original\n");
  EXPECT_EQ(folder.read("good.txt.tSk"), "GOOD\n");
  EXPECT_NE(result.err.find("Skipped sub/a.txt\\0: a file name cannot hold a NUL byte"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Skipped .\\0x/*.*: a file name cannot hold a NUL byte"),
            std::string::npos)
      << result.err;
  // Nor may a result appear for the name as it reads when cut off at its NUL.
  EXPECT_FALSE(folder.exists("sub/a.txt.tSk"));
}

// The result for big.txt needs 600001 bytes and the limit is 500000, while small.txt fits. Passing
// the limit also raises SIGXFSZ, which by default kills the process, so status 1 instead of 128 +
// SIGXFSZ shows that the program outlived it.
TEST_F(Safety, TheFileSizeLimitGivesAWriteErrorAndTheRunGoesOn) {
  folder.write("big.txt", std::string(600000, 'x') + "\n");
  folder.write("small.txt", "small\n");
  Started run(folder, {"big.txt", "small.txt", "/CU", "/G"}, "run", {{RLIMIT_FSIZE, 500000}});
  EXPECT_EQ(run.wait(), 1) << run.err();
  EXPECT_NE(run.err().find("Cannot write file big.txt: " + std::string(std::strerror(EFBIG))),
            std::string::npos)
      << run.err();
  EXPECT_EQ(folder.read("big.txt"), std::string(600000, 'x') + "\n");
  EXPECT_EQ(folder.read("small.txt"), "SMALL\n");
  EXPECT_TRUE(noTemporaryFilesIn(folder.path()));
}

TEST_F(Safety, AFileThatNeedsMoreMemoryThanThereIsIsReportedAndTheRunGoesOn) {
  // Shuffling the lines holds the whole file: 120 MB are far above the limit, which the program
  // itself stays well below.
  std::string big;
  for (std::int64_t i = 0; i < 1200000; ++i)
    big += std::to_string(i * 7919 % 300000) + std::string(94, 'y') + "\n";
  folder.write("big.txt", big);
  folder.write("small.txt", "b\na\n");
  Started run(folder, {"big.txt", "small.txt", "--add=39", "/G"}, "run",
              {{RLIMIT_AS, rlim_t{150} << 20}});
  EXPECT_EQ(run.wait(), 1) << run.err();
  EXPECT_NE(run.err().find("big.txt: not enough memory"), std::string::npos) << run.err();
  // The shuffle may leave the two lines of small.txt as they were.
  EXPECT_TRUE(
      testing::contains(run.err(), "1 processed, 0 skipped\nFinished with 1 error\n") ||
      testing::contains(run.err(), "0 changed, 1 unchanged, 0 skipped\nFinished with 1 error\n"))
      << run.err();
  EXPECT_TRUE(folder.read("big.txt") == big);
  const std::string small = folder.read("small.txt");
  EXPECT_TRUE(small == "a\nb\n" || small == "b\na\n") << small;
  EXPECT_TRUE(noTemporaryFilesIn(folder.path()));

  // Reversing the same file holds little of it: read from its end, or, behind another
  // conversion, through a temporary file beyond what it may hold.
  std::string reversed;
  for (std::size_t end = big.size(); end > 0;) {
    const std::size_t start = big.rfind('\n', end - 2) + 1;
    reversed += big.substr(start, end - start);
    end = start;
  }
  for (const std::vector<std::string>& list :
       {std::vector<std::string>{"--add=34"}, std::vector<std::string>{"/DE", "--add=34"}}) {
    folder.write("big.txt", big);
    std::vector<std::string> arguments{"big.txt"};
    arguments.insert(arguments.end(), list.begin(), list.end());
    arguments.push_back("/G");
    Started reverse(folder, arguments, "reverse", {{RLIMIT_AS, rlim_t{150} << 20}});
    EXPECT_EQ(reverse.wait(), 0) << reverse.err();
    EXPECT_TRUE(folder.read("big.txt") == reversed);
    EXPECT_TRUE(noTemporaryFilesIn(folder.path()));
  }
}

TEST_F(Safety, ASortLargerThanTheMemoryItMayUseGoesThroughTemporaryFiles) {
  // 30 MB of lines under a limit of 150 MB of address space: the sort keeps a quarter of that
  // in memory and merges sorted runs from temporary files, which leave nothing behind.
  std::vector<std::string> lines;
  std::string big;
  for (std::int64_t i = 0; i < 300000; ++i) {
    lines.push_back(std::to_string(i * 7919 % 300000) + std::string(94, 'y') + "\n");
    big += lines.back();
  }
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines)
    sorted += line;
  folder.write("big.txt", big);
  const std::filesystem::path scratch = folder.path() / "scratch";
  std::filesystem::create_directory(scratch);
  setenv("TMPDIR", scratch.c_str(), 1);
  Started run(folder, {"--in-place", "big.txt", "--add=sort", "/G"}, "run",
              {{RLIMIT_AS, rlim_t{150} << 20}});
  const int status = run.wait();
  unsetenv("TMPDIR");
  EXPECT_EQ(status, 0) << run.err();
  EXPECT_TRUE(folder.read("big.txt") == sorted);
  EXPECT_TRUE(std::filesystem::is_empty(scratch));
}

TEST_F(Safety, ListAndMapFilesThatAreNoRegularFilesOrTooLargeAreRefusedAtOnce) {
  folder.write("a.txt", "a\n");
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
  // Sparse: large without taking the disk.
  folder.write("huge.txt", "");
  // One byte over 64 MiB, the smallest size that is refused.
  std::filesystem::resize_file(folder.file("huge.txt"), (std::uintmax_t{64} << 20) + 1);
  struct Case {
    std::string argument;
    std::string message;
  };
  const Case cases[] = {
      {"/L=pipe", "Cannot open file pipe: not a regular file"},
      {"/L=/dev/zero", "Cannot open file /dev/zero: not a regular file"},
      {"/L=huge.txt", "Cannot open file huge.txt: larger than 64 MB, too large for a list file"},
      {"/F=pipe", "Cannot open file pipe: not a regular file"},
      {"/F=/dev/zero", "Cannot open file /dev/zero: not a regular file"},
      {"/F=huge.txt", "Cannot open file huge.txt: larger than 64 MB, too large for a list file"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.argument);
    // Opening a pipe that has no writer would block, and /dev/zero has no end, so the run can
    // return only if it refuses both before reading.
    const ProgramResult result = folder.run({"a.txt", row.argument, "/CU", "/G"});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
  }
}

TEST_F(Safety, AMapThatCannotBeUsedIsRefusedAndItsRunDoesNotStart) {
  folder.write("a.txt", "text\n");
  folder.write("empty.map", "");
  folder.write("comments.map", ";Tessik map file\r\n;nothing else\r\n");
  ASSERT_EQ(::mkfifo(folder.file("pipe.map").c_str(), 0600), 0);
  struct Case {
    std::string argument;
    std::string message;
  };
  const Case cases[] = {
      {"/M=empty.map", "empty.map holds no character map records"},
      {"/M=comments.map", "comments.map holds no character map records"},
      {"/M=/dev/null", "Couldn't open /dev/null: not a regular file"},
      {"/M=/dev/zero", "Couldn't open /dev/zero: not a regular file"},
      {"/M=pipe.map", "Couldn't open pipe.map: not a regular file"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.argument);
    // Without the map the rest of the list would still change the file.
    const ProgramResult result = folder.run({"a.txt", row.argument, "/CU", "/G"});
    // Status 2 stands for a run refused before it began; a run that started and failed on some
    // file ends with 1.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Nothing was run"), std::string::npos) << result.err;
    EXPECT_EQ(folder.read("a.txt"), "text\n");
  }
}

// A list of the input entry, `middle` and the output entry saved as `name`.
void saveList(const ProgramFolder& folder, const std::string& name,
              std::unique_ptr<TListObject> middle) {
  TMemorySettingsStore settings;
  TFilterListDocument list(settings);
  auto input = std::make_unique<TInputObject>(fromFile);
  input->inputFromFile = true;
  auto output = std::make_unique<TOutputObject>(fromFile);
  output->outputToFile = true;
  // The order of these calls is the order of conversion, so `middle` must come between reading and
  // writing. The caller gives up its entry.
  list.appendEntry(std::move(input));
  list.appendEntry(std::move(middle));
  list.appendEntry(std::move(output));
  saveFilterListFile(folder.file(name), list);
}

TEST_F(Safety, WidthsAndSizesOutOfTheirRangeRefuseTheRun) {
  folder.write("a.txt", "text\n");
  // The message expected below calls this entry "Centre in width of", so 4 selects centring and
  // the second number is the width.
  saveList(folder, "centre.fll", std::make_unique<TNumberObject>(4, 151454208));
  auto split = std::make_unique<TSplitObject>(fromFile);
  split->splitSize = 0;
  saveList(folder, "split.fll", std::move(split));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"/F=centre.fll", "a.txt", "/G"},
       "Centre in width of 151454208: width 151454208 is out of range 1..100000"},
      {{"/F=split.fll", "a.txt", "/G"}, ": size 0 is out of range 1..100000000"},
      {{"a.txt", "/TS0", "/G"}, "Convert Tabs to Spaces (0): width 0 is out of range 1..100000"},
      {{"a.txt", "/EF0U", "/G"}, ": line length 0 is out of range 1..99999"},
  };
  for (const Case& row : cases) {
    // Reads the second argument too, so each row needs at least two.
    SCOPED_TRACE(row.arguments.front() + " " + row.arguments[1]);
    const ProgramResult result = folder.run(row.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Nothing was run"), std::string::npos) << result.err;
    EXPECT_EQ(folder.read("a.txt"), "text\n");
    EXPECT_FALSE(folder.exists("a.txt.001"));
  }
  // The widest width the editor allows still runs.
  saveList(folder, "widest.fll", std::make_unique<TNumberObject>(4, 100000));
  const ProgramResult widest = folder.run({"/F=widest.fll", "a.txt", "/G"});
  EXPECT_EQ(widest.status, 0) << widest.err;
  // Centring 4 letters in a width of 100000 puts (100000 - 4) / 2 = 49998 spaces before them;
  // nothing is padded on the right.
  EXPECT_EQ(folder.read("a.txt"), std::string(49998, ' ') + "text\n");
}

// Makes the special files a save must not replace: a named pipe and, where this process may,
// a character device (the numbers of /dev/null). Returns their names.
std::vector<std::string> makeSpecialFiles(const ProgramFolder& folder) {
  std::vector<std::string> names;
  EXPECT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
  // The pipe comes first and is in the list in any case, so callers may use front() and back().
  // Without the right to make devices both are "pipe".
  names.push_back("pipe");
  if (::mknod(folder.file("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    names.push_back("device");
  return names;
}

// stat follows symbolic links, so a link is judged by what it leads to. A missing file gives
// false, which lets the tests use this as proof that the special file still exists.
bool isSpecial(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
}

TEST_F(Safety, SavingNeverReplacesADeviceOrANamedPipe) {
  const std::vector<std::string> specials = makeSpecialFiles(folder);
  // A relative target is resolved from the folder that holds the link, so this leads to the pipe
  // beside it.
  ASSERT_EQ(::symlink("pipe", folder.file("link-to-pipe").c_str()), 0);
  for (const std::string& name : {specials.front(), specials.back(), std::string("link-to-pipe")}) {
    SCOPED_TRACE(name);
    const ProgramResult result = folder.run({"/CU", "--save=" + name});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(
        result.err.find("Cannot write file " + name + ": not a regular file; nothing was saved"),
        std::string::npos)
        << result.err;
    EXPECT_TRUE(isSpecial(folder.file(name)));
  }
  EXPECT_TRUE(noTemporaryFilesIn(folder.path()));
}

TEST_F(Safety, ASettingsFileThatIsADeviceOrANamedPipeIsNeitherReadNorReplaced) {
  folder.write("a.txt", "a\n");
  for (const std::string& name : makeSpecialFiles(folder)) {
    SCOPED_TRACE(name);
    const std::vector<std::string> settings = {"TESSIK_SETTINGS=" + folder.file(name)};
    // Storing an option has nowhere to go without a usable settings file, so it is refused with 2,
    // while the conversion below goes on.
    ProgramResult result = folder.run({"--set", "testMode=0"}, "", settings);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Cannot open the settings file " + folder.file(name) +
                              ": not a regular file"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(isSpecial(folder.file(name)));
    // A run goes on with the built-in defaults (test mode) and does not wait for the pipe.
    result = folder.run({"a.txt", "/CU", "/G"}, "", settings);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(folder.read("a.txt.tSk"), "A\n");
    EXPECT_TRUE(isSpecial(folder.file(name)));
    EXPECT_NE(folder.run({"--settings"}, "", settings).out.find("not a regular file"),
              std::string::npos);
  }
}

TEST_F(Safety, FilesAfterTheEndOfTheSwitchesRunAsIfAFinalGFollowed) {
  folder.write("a.txt", "a\n");
  folder.write("b.txt", "b\n");
  ProgramResult result = folder.run({"/CU", "--", "a.txt", "b.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("a.txt"), "A\n");
  EXPECT_EQ(folder.read("b.txt"), "B\n");
  // After "--" a /G is a file name like any other.
  result = folder.run({"/CL", "--", "a.txt", "/G"});
  // "/G" is looked for as a file and not found, which gives status 1, but a.txt before it is still
  // converted.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Cannot open file /G"), std::string::npos) << result.err;
  EXPECT_EQ(folder.read("a.txt"), "a\n");
  EXPECT_NE(folder.run({"--help"}).out.find("as if a final /G followed"), std::string::npos);
}

} // namespace
} // namespace tessik
