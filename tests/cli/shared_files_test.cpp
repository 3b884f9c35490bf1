// The real program over files that other runs and other programs use at the same time: runs take
// turns on each file, and what another program writes is never lost.

#include "program_runner.h"

#include <gtest/gtest.h>
#include <iostream>
#include <random>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

TEST(SharedFiles, TwoRunsOverOneFolderEachConvertTheOthersResult) {
  // With the undo journal on, which keeps each replaced original under a second name.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ProgramFolder folder;
    for (int f = 0; f < 300; ++f)
      folder.write("d/f" + std::to_string(f) + ".txt", "line " + std::to_string(f) + "\n");
    const auto a = folder.startInBackground({"--quiet", "--in-place", "d", "/AS=A", "/G"}, "a");
    const auto b = folder.startInBackground({"--quiet", "--in-place", "d", "/AS=B", "/G"}, "b");
    const ProgramResult first = folder.finish(a), second = folder.finish(b);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    int apart = 0;
    for (int f = 0; f < 300; ++f) {
      const std::string line = "line " + std::to_string(f) + "\n";
      const std::string text = folder.read("d/f" + std::to_string(f) + ".txt");
      if (text != "AB" + line && text != "BA" + line && ++apart <= 3)
        ADD_FAILURE() << "f" << f << ".txt holds " << text;
    }
    EXPECT_EQ(apart, 0);
  }
}

// Seconds the writer stress runs for; TESSIK_STRESS_SECONDS gives more for a longer run outside
// the suite, and TESSIK_STRESS_PROGRAM another build of the program to compare with.
double stressSeconds() {
  const char* given = std::getenv("TESSIK_STRESS_SECONDS");
  return given ? std::atof(given) : 3.0;
}

TEST(SharedFiles, WhatAnotherProgramWritesDuringParallelRunsIsNeverLost) {
  // A writer rewrites files whole (1000 bytes in place of 50 KB, or of another 1000) and appends
  // to them while runs of many jobs convert them again and again. Every write must be seen at
  // the end: its own text, converted or not.
  ProgramFolder folder;
  if (const char* program = std::getenv("TESSIK_STRESS_PROGRAM"))
    folder.useProgram(program);
  constexpr int kFiles = 200;
  std::string original;
  for (int l = 0; l < 600; ++l)
    original += "the quick brown fox jumps over the lazy dog, line " + std::to_string(l) + "\n";
  const auto name = [](int f) { return "w/f" + std::to_string(f) + ".txt"; };
  for (int f = 0; f < kFiles; ++f)
    folder.write(name(f), original);

  struct Write {
    bool whole;
    int token;
  };
  std::vector<std::vector<Write>> writes(kFiles);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    std::mt19937 random(3);
    for (int token = 1; !stop.load(); ++token) {
      const int f = static_cast<int>(random() % kFiles);
      const bool whole = random() % 2 == 0;
      std::string text = (whole ? "REWRITE " : "APPEND ") + std::to_string(token) + "\n";
      if (whole)
        text += std::string(999 - text.size(), 'X') + "\n";
      const int fd =
          ::open(folder.file(name(f)).c_str(), O_WRONLY | O_CLOEXEC | (whole ? O_TRUNC : O_APPEND));
      ASSERT_GE(fd, 0) << name(f);
      // As a program does that opens a file, then writes what it has to say.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ::close(fd);
      writes[f].push_back({whole, token});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(stressSeconds());
  int runs = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const ProgramResult run = folder.run({"--quiet", "--in-place", "--jobs=8", "w", "/CU", "/G"});
    ASSERT_LE(run.status, 1) << run.err;
    ++runs;
  }
  stop = true;
  writer.join();

  int total = 0, lost = 0;
  for (int f = 0; f < kFiles; ++f) {
    const std::string text = folder.read(name(f));
    // What the last whole rewrite wrote and every append after it.
    std::size_t from = 0;
    for (std::size_t i = 0; i < writes[f].size(); ++i)
      if (writes[f][i].whole)
        from = i;
    total += static_cast<int>(writes[f].size());
    for (std::size_t i = from; i < writes[f].size(); ++i) {
      const Write& write = writes[f][i];
      const std::string token =
          (write.whole ? "REWRITE " : "APPEND ") + std::to_string(write.token) + "\n";
      if (text.find(token) == std::string::npos && ++lost <= 5)
        ADD_FAILURE() << name(f) << " lost \"" << token.substr(0, token.size() - 1) << "\"";
    }
  }
  std::cout << runs << " runs, " << total << " writes, " << lost << " lost\n";
  EXPECT_EQ(lost, 0);
  EXPECT_GT(runs, 1);
}

} // namespace
} // namespace tessik
