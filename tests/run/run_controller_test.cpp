/*
 * Checks where error messages end up and which bytes a terminal display writes for a run. The
 * controller tests replace its two output hooks with vectors and point its log at a path inside a
 * temporary folder, then compare what the status line, the message box and the log file received.
 * The display tests hand a pipe or a pseudo-terminal to a status object, make runs from it and
 * report to them. Run and status go out of scope in an inner block before the output is read back.
 */
#include "run/run_controller.h"
#include "run/terminal_status.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened also reads as empty text, so an empty result does not prove that
// the file exists.
std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogErrorTest : public ::testing::Test {
protected:
  // The process id keeps test programs running side by side out of each other's folder. Just the
  // log's path is set here, not the file, so a test decides what stands at that path: nothing, a
  // file, a folder or a pipe.
  LogErrorTest() {
    folder = fs::temp_directory_path() / ("tessik_log_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    controller.logFileName = (folder / "Tessik.log").string();
    controller.onStatusLine = [this](std::string_view text) { statusLines.emplace_back(text); };
    controller.onErrorBox = [this](std::string_view text) { boxes.emplace_back(text); };
  }
  // Tests in one process share the folder name, so a log left behind here would change what the
  // next test finds.
  ~LogErrorTest() override { fs::remove_all(folder); }

  fs::path folder;
  TRunController controller;
  std::vector<std::string> statusLines;
  std::vector<std::string> boxes;
};

TEST_F(LogErrorTest, WithoutALogFileOnlyTheStatusLineShowsTheErrorAndNoFileIsMade) {
  controller.windowInteractive = false;
  controller.logError("Couldn't open x.map");
  EXPECT_EQ(statusLines, std::vector<std::string>{"Couldn't open x.map"});
  EXPECT_FALSE(fs::exists(controller.logFileName));
  EXPECT_EQ(controller.errorsReported, 1);
}

TEST_F(LogErrorTest, AnExistingLogFileGetsOneLineEndedByCrLfPerError) {
  // The unnamed stream is closed at the end of this statement, so the bytes are in the file before
  // the controller opens it.
  std::ofstream(controller.logFileName, std::ios::binary) << "earlier\r\n";
  controller.windowInteractive = false;
  controller.logError("first");
  controller.logRunError("second");
  EXPECT_EQ(readWhole(controller.logFileName), "earlier\r\nfirst\r\nsecond\r\n");
}

TEST_F(LogErrorTest, ALogThatCannotBeWrittenIsReportedOnceAndAPipeWithoutReaderDoesNotHang) {
  // A folder in the log's place makes opening it for writing fail with EISDIR, even for root, whom
  // missing permissions would not stop.
  fs::create_directories(controller.logFileName);
  controller.windowInteractive = false;
  controller.logError("first");
  controller.logError("second");
  const std::string failure =
      "Cannot write the log file " + controller.logFileName + ": " + std::strerror(EISDIR);
  // The failure follows the error that met it. The second error fails to be written too, but adds
  // just its own text.
  EXPECT_EQ(statusLines, (std::vector<std::string>{"first", failure, "second"}));

  fs::remove(controller.logFileName);
  ASSERT_EQ(::mkfifo(controller.logFileName.c_str(), 0600), 0);
  // Opening a pipe for writing normally blocks until someone opens it for reading. The call runs
  // on its own thread, so a hang shows up as a failed check after five seconds.
  std::future<void> logged = std::async(std::launch::async, [&] { controller.logError("third"); });
  const bool finished = logged.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!finished) {
    // A reader lets the blocked open go on, so the test can end.
    const int reader = ::open(controller.logFileName.c_str(), O_RDONLY | O_NONBLOCK);
    // The future of std::async also waits in its destructor, so leaving this block early would not
    // get round a blocked call.
    logged.wait();
    ::close(reader);
  }
  EXPECT_TRUE(finished);
}

TEST_F(LogErrorTest, WhileInteractiveAnErrorGoesToAMessageBoxOnly) {
  std::ofstream(controller.logFileName, std::ios::binary) << "";
  // Unlike the tests above, this one leaves windowInteractive at its default. The log file exists,
  // so its staying empty shows that the error was held back from it.
  controller.logError("No filters have been specified");
  EXPECT_EQ(boxes, std::vector<std::string>{"No filters have been specified"});
  EXPECT_TRUE(statusLines.empty());
  EXPECT_EQ(readWhole(controller.logFileName), "");
}

// What a terminal display writes, read back through a pipe.
class TerminalStatusTest : public ::testing::Test {
protected:
  // Nothing reads while the display writes, so a test's whole output must fit in the pipe's
  // buffer, or the write would block.
  TerminalStatusTest() { EXPECT_EQ(::pipe(fds), 0); }
  ~TerminalStatusTest() override {
    ::close(fds[0]);
    if (fds[1] >= 0)
      ::close(fds[1]);
  }
  // Closing the write end first is what lets the loop meet the end of the data; with it open, the
  // last read would wait forever. The -1 tells the destructor that this end is already closed.
  std::string written() {
    ::close(fds[1]);
    fds[1] = -1;
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }
  int fds[2] = {-1, -1};
};

TEST_F(TerminalStatusTest, ListsAHundredErrorsThenTheLimitLineAndNoMore) {
  std::string text;
  {
    TTerminalStatus status(fds[1]);
    // No mode was passed. A pipe is not a terminal, so plain lines are chosen.
    EXPECT_EQ(status.mode(), TTerminalStatus::Mode::PlainLines);
    std::unique_ptr<TRunDisplay> run = status.newRun();
    // Errors 1 to 100 are written, and the 101st brings the limit line in place of its own text.
    for (int i = 1; i <= 101; ++i)
      run->addErrorLine("error " + std::to_string(i));
    run->showStatus("Complete.");
    run->runFinished();
  }
  text = written();
  EXPECT_NE(text.find("error 100\n100 errors found - limit reached\n"), std::string::npos);
  EXPECT_EQ(text.find("error 101"), std::string::npos);
  // The counts come out ahead of the final status. Both are 0 because this run showed no file and
  // reported none processed.
  EXPECT_TRUE(text.ends_with("0 processed, 0 skipped\nComplete.\n")) << text;
}

TEST_F(TerminalStatusTest, PlainLinesNameEachFileOnceAndSeveralRunsAreTold) {
  {
    TTerminalStatus status(fds[1]);
    std::unique_ptr<TRunDisplay> first = status.newRun();
    // With a second run open, lines carry the number of their run, [1] or [2].
    std::unique_ptr<TRunDisplay> second = status.newRun();
    first->showFile("/data/a.txt", 0);
    // Progress inside a file and the processed count write no line of their own. The count of 1
    // turns up later, in the line before "Complete.".
    first->showFileProgress(50);
    first->showProcessed(1);
    second->showFile("/data/b.txt", 50);
    first->showStatus("Complete.");
    // This path was already named at 0%, so reporting it again at 100% adds nothing.
    first->showFile("/data/a.txt", 100);
    first->runFinished();
    // The greeting is left out of the expected text, while the error line after it is written
    // without a run number.
    status.statusLine("Welcome to Tessik!");
    status.statusLine("Error - no filters have been specified");
  }
  EXPECT_EQ(written(), "[1] [  0%] /data/a.txt\n"
                       "[2] [ 50%] /data/b.txt\n"
                       "[1] 1 processed, 0 skipped\n"
                       "[1] Complete.\n"
                       "Error - no filters have been specified\n");
}

TEST_F(TerminalStatusTest, QuietShowsOnlyErrorsAndAnInterruption) {
  {
    TTerminalStatus status(fds[1], TTerminalStatus::Mode::Quiet);
    std::unique_ptr<TRunDisplay> run = status.newRun();
    run->showFile("Clipboard", 0);
    run->addErrorLine("Invalid character in input");
    // "Interrupted." is written even in quiet mode. The last test in this file shows "Complete."
    // being dropped there.
    run->showStatus("Interrupted.");
    run->runFinished();
  }
  EXPECT_EQ(written(), "Invalid character in input\nInterrupted.\n");
}

TEST(TerminalProgress, OnATerminalOneLineIsRedrawnAndALongPathIsCutFromTheLeft) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0)
    GTEST_SKIP() << "no pseudo-terminals here";
  // The other side of the pair can be opened only after both of these calls.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  // A new pseudo-terminal has no useful size, so a width is set before the status object is made.
  winsize size{};
  size.ws_col = 60;
  size.ws_row = 20;
  ::ioctl(terminal, TIOCSWINSZ, &size);
  {
    TTerminalStatus status(terminal);
    EXPECT_EQ(status.mode(), TTerminalStatus::Mode::Progress);
    std::unique_ptr<TRunDisplay> run = status.newRun();
    run->showFile("/srv/archive/2026/december/very/deep/folder/report.txt", 50);
    run->addErrorLine("Cannot open file x");
    run->showStatus("Complete.");
    run->runFinished();
  }
  ::close(terminal);
  std::string text;
  char buffer[4096];
  ssize_t got;
  // Once the terminal side is closed, Linux hands over what is left and then fails the read, which
  // ends the loop just as an end of file would.
  while ((got = ::read(master, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  ::close(master);

  // The carriage return goes back to the first column and the escape sequence clears the line from
  // there, so each redraw replaces the one before.
  const std::string line = "\r\033[Ktask  50%  file   0%  0 processed  0 skipped  ...";
  ASSERT_NE(text.find(line), std::string::npos) << text;
  // Skips the four bytes of carriage return and clear sequence, which take up no columns.
  const std::size_t start = text.find(line) + 4;
  const std::size_t end = text.find('\r', start);
  // The fixed part up to the path takes 46 columns. Of the 59 in use, 13 remain: three dots and
  // the ten characters of "report.txt".
  EXPECT_EQ(end - start, 59u) << "the line fills the width less one column";
  // The error first clears the progress line, so no rest of it stays beside the message.
  EXPECT_NE(text.find("...report.txt\r\033[KCannot open file x"), std::string::npos) << text;
  EXPECT_NE(text.find("Complete."), std::string::npos);
}

TEST(TerminalProgress, ControlCharactersInNamesReachTheTerminalAsQuestionMarks) {
  // A file name may hold escape sequences; shown raw, they would drive the user's terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0)
    GTEST_SKIP() << "no pseudo-terminals here";
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  {
    TTerminalStatus status(terminal, TTerminalStatus::Mode::Quiet);
    std::unique_ptr<TRunDisplay> run = status.newRun();
    // Escape, bell and delete each become one question mark, so bell followed by escape gives two.
    // The two bytes above 127 form one UTF-8 letter and must pass unchanged.
    run->addErrorLine("Cannot open file a\033]0;title\007\033[2Jb\177\xc3\xa9.txt");
    run->showStatus("Complete.");
    run->runFinished();
  }
  ::close(terminal);
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(master, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  ::close(master);
  // The terminal turns each line end into CR LF.
  EXPECT_EQ(text, "Cannot open file a?]0;title??[2Jb?\xc3\xa9.txt\r\n");
}

} // namespace
} // namespace tessik
