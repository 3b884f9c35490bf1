// What the real program shows and counts when Ctrl-C lands in the middle of a run: only the files
// it touched are named, and the summary counts the results it put in place.

#include "program_runner.h"
#include "support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>

namespace tessik {
namespace {

namespace fs = std::filesystem;
using testing::contains;
using testing::ProgramFolder;
using testing::ProgramResult;

// Runs the program and interrupts it (Ctrl-C) `delay` after it is ready to take it.
ProgramResult interruptedAfter(const ProgramFolder& folder,
                               const std::vector<std::string>& arguments,
                               std::chrono::microseconds delay) {
  const ProgramFolder::Started started = folder.startInBackground(arguments, "run");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!testing::catchesSignal(started.pid, SIGINT) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  std::this_thread::sleep_for(delay);
  ::kill(started.pid, SIGINT);
  return folder.finish(started);
}

// How long a whole run of `arguments` takes.
std::chrono::microseconds runTime(const ProgramFolder& folder,
                                  const std::vector<std::string>& arguments) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(folder.run(arguments).status, 0);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               started);
}

// The files named on the progress lines ("[ 12%] NAME").
std::set<std::string> namesShown(const std::string& err) {
  std::set<std::string> names;
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line))
    if (line.starts_with("[") && line.find("%] ") != std::string::npos)
      names.insert(line.substr(line.find("%] ") + 3));
  return names;
}

// The count of the summary line "N processed, M skipped"; -1 without one.
int processedCount(const std::string& err) {
  const std::size_t at = err.rfind(" processed, ");
  if (at == std::string::npos)
    return -1;
  const std::size_t start = err.rfind('\n', at);
  return std::stoi(err.substr(start == std::string::npos ? 0 : start + 1));
}

std::string dosText(int lines, int file) {
  std::string text;
  for (int l = 0; l < lines; ++l)
    text += "line " + std::to_string(l) + " of file " + std::to_string(file) + "\r\n";
  return text;
}

std::string unixText(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(InterruptedRuns, OnlyTheFilesTouchedAreShownAndTheSummaryCountsWhatWasPlaced) {
  ProgramFolder folder;
  constexpr int kFiles = 400;
  const auto writeFiles = [&] {
    fs::remove_all(folder.path() / "many");
    for (int f = 0; f < kFiles; ++f)
      folder.write("many/f" + std::to_string(1000 + f) + ".txt", dosText(2000, f));
  };
  for (const std::string jobs : {"--jobs=1", "--jobs=4"}) {
    SCOPED_TRACE(jobs);
    const std::vector<std::string> arguments = {"--in-place", "--no-undo", jobs,
                                                "many",       "/EDU",      "/G"};
    writeFiles();
    const std::chrono::microseconds whole = runTime(folder, arguments);
    int midway = 0;
    // A loaded machine can make the measured run unlike the later ones: tried at several
    // moments until one lands midway.
    for (int round = 0; round < 24 && midway == 0; ++round) {
      writeFiles();
      const ProgramResult result = interruptedAfter(folder, arguments, whole * (round % 8) / 16);
      int placed = 0;
      std::set<std::string> untouched;
      for (int f = 0; f < kFiles; ++f) {
        const std::string name = "many/f" + std::to_string(1000 + f) + ".txt";
        const std::string now = folder.read(name);
        if (now == unixText(dosText(2000, f)))
          ++placed;
        else if (now == dosText(2000, f))
          untouched.insert(folder.file(name));
        else
          ADD_FAILURE() << name << " holds neither text";
      }
      if (!contains(result.err, "Interrupted.") || placed == 0 || placed == kFiles)
        continue;
      ++midway;
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_EQ(processedCount(result.err), placed) << result.err;
      // A file named and left as it was is one the cancel cut short: at most one per chain.
      int cutShort = 0;
      for (const std::string& shown : namesShown(result.err))
        cutShort += untouched.contains(shown) ? 1 : 0;
      EXPECT_LE(cutShort, jobs == "--jobs=1" ? 1 : 4) << result.err;
      EXPECT_EQ(testing::tempFilesIn(folder.file("many")), std::vector<std::string>{});
    }
    EXPECT_GT(midway, 0) << "no interruption landed midway";
  }
}

TEST(InterruptedRuns, AFileCutShortIsNotCounted) {
  ProgramFolder folder;
  const std::string text = dosText(600000, 0);
  const std::vector<std::string> arguments = {"--in-place", "--no-undo", "big.txt", "/EDU", "/G"};
  folder.write("big.txt", text);
  const std::chrono::microseconds whole = runTime(folder, arguments);
  int midway = 0;
  for (int round = 0; round < 24 && midway == 0; ++round) {
    folder.write("big.txt", text);
    const ProgramResult result = interruptedAfter(folder, arguments, whole * (round % 8) / 16);
    if (folder.read("big.txt") != text)
      continue; // it ended before the interruption
    ++midway;
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(contains(result.err, "0 processed, 0 skipped\nInterrupted.\n")) << result.err;
  }
  EXPECT_GT(midway, 0) << "every run ended before it could be interrupted";
}

} // namespace
} // namespace tessik
