#include "io/generic_ends.h"
#include "run/processing_thread.h"
#include "run/run_controller.h"
#include "run/run_plan.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace tessik {
namespace {

// Records what a run showed, and on which thread.
struct Shown {
  std::vector<std::string> calls;
  std::vector<std::string> errors;
  bool offDisplayThread = false;
  std::thread::id displayThread = std::this_thread::get_id();
  bool finished = false;
  TProgressSink* attached = nullptr;
};

class TRecordingDisplay : public TRunDisplay {
public:
  explicit TRecordingDisplay(Shown& shown) : shown(shown) {}

  void attachRun(TProgressSink* run) override {
    TRunDisplay::attachRun(run);
    // Kept so that a test can see the pointer go back to null when the run ends.
    shown.attached = run;
  }
  void showStatus(const std::string& text) override { note("status " + text); }
  void showFile(const std::string& file, std::int32_t percent) override {
    note("file " + file + " " + std::to_string(percent));
  }
  void showFileProgress(std::int32_t percent) override {
    note("progress " + std::to_string(percent));
  }
  void showProcessed(std::int32_t count) override { note("processed " + std::to_string(count)); }
  void showSkipped(std::int32_t count) override { note("skipped " + std::to_string(count)); }
  std::int16_t askQuestion(const std::string& question) override {
    note("ask " + question);
    return kAnswerNo;
  }
  void addErrorLine(std::string_view text) override {
    note("error");
    shown.errors.emplace_back(text);
  }
  void runFinished() override {
    TRunDisplay::runFinished();
    shown.finished = true;
  }

private:
  void note(std::string call) {
    if (std::this_thread::get_id() != shown.displayThread)
      shown.offDisplayThread = true;
    shown.calls.push_back(std::move(call));
  }
  Shown& shown;
};

// A head whose run is given by the test; counts its destruction.
class TScriptedInput : public TGenericInput {
public:
  TScriptedInput(std::function<void(TProgressSink&)> script, std::atomic<int>& destroyed)
      : TGenericInput(nullptr), script(std::move(script)), destroyed(destroyed) {}
  // The counter is atomic and lives in the fixture, so it can be raised from whichever thread
  // destroys the chain and read after the chain is gone.
  ~TScriptedInput() override { ++destroyed; }
  // The base class's thread pointer must be set before run is called, as it is dereferenced
  // unchecked.
  void run() override { script(*thread); }

private:
  std::function<void(TProgressSink&)> script;
  std::atomic<int>& destroyed;
};

class ProcessingThreadTest : public ::testing::Test {
protected:
  ProcessingThreadTest() {
    controller.quitWhenDone = true;
    controller.windowInteractive = false;
    controller.onTerminate = [this] { controller.eventLoop().quit(); };
  }

  void start(std::function<void(TProgressSink&)> script, Shown& shown) {
    controller.newRunDisplay = [&shown] { return std::make_unique<TRecordingDisplay>(shown); };
    controller.startRun(TRunPlan(std::make_unique<TScriptedInput>(std::move(script), destroyed)),
                        {.promptsAllowed = false, .closeWhenDone = false});
  }
  void runEventLoop() {
    // A run that hangs fails the test instead of the suite.
    bool hung = false;
    const auto timer = controller.eventLoop().postAfter(std::chrono::seconds(20), [&] {
      hung = true;
      controller.eventLoop().quit();
    });
    controller.eventLoop().exec();
    controller.eventLoop().cancelTimer(timer);
    ASSERT_FALSE(hung);
  }

  TRunController controller;
  std::atomic<int> destroyed{0};
};

TEST_F(ProcessingThreadTest, ShowsEverythingOnTheDisplayThreadAndEndsWithItsErrorCount) {
  Shown shown;
  start(
      [](TProgressSink& sink) {
        sink.currentFile = "a.txt";
        sink.taskPercent = 0;
        sink.showFile();
        sink.filePercent = 40;
        sink.showFileProgress();
        sink.showFileProgress(); // unchanged: nothing to show
        sink.filesProcessed = 1;
        sink.showProcessed();
        sink.filesSkipped = 2;
        sink.showSkipped();
        sink.question = "Process this file?";
        sink.askQuestion();
        if (sink.answer == kAnswerNo)
          sink.addError("answered no");
      },
      shown);
  EXPECT_EQ(controller.runCount, 1);
  runEventLoop();

  const std::vector<std::string> expected = {
      "file a.txt 0",           "progress 40", "processed 1",    "skipped 2",
      "ask Process this file?", "error",       "file a.txt 100", "status Finished with 1 error"};
  EXPECT_EQ(shown.calls, expected);
  EXPECT_FALSE(shown.offDisplayThread);
  EXPECT_TRUE(shown.finished);
  EXPECT_EQ(shown.attached, nullptr);
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_EQ(controller.runCount, 0);
  EXPECT_EQ(controller.runsWithErrors, 1);
  EXPECT_EQ(controller.runsInterrupted, 0);
}

TEST_F(ProcessingThreadTest, SeveralRunsProceedAtOnceAndTheProgramEndsAfterTheLast) {
  std::atomic<int> inProgress{0};
  std::atomic<bool> sawBoth{false};
  auto script = [&](TProgressSink& sink) {
    ++inProgress;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (inProgress.load() < 2 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (inProgress.load() == 2)
      sawBoth = true;
    sink.filesProcessed = 1;
    sink.showProcessed();
  };
  Shown first, second;
  start(script, first);
  start(script, second);
  EXPECT_EQ(controller.runCount, 2);
  runEventLoop();

  EXPECT_TRUE(sawBoth.load());
  EXPECT_TRUE(first.finished);
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(destroyed.load(), 2);
  EXPECT_EQ(controller.runCount, 0);
  EXPECT_TRUE(controller.activeRuns().empty());
}

TEST_F(ProcessingThreadTest, CancellingStopsTheRunAsInterrupted) {
  Shown shown;
  std::atomic<int> chunks{0};
  std::atomic<bool> sawCancel{false};
  start(
      [&](TProgressSink& sink) {
        // The worker never waits for the display, so it runs until it sees the cancellation.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
          if (sink.cancelled.load()) {
            sawCancel = true;
            break;
          }
          ++chunks;
          sink.filePercent = chunks % 100;
          sink.showFileProgress();
        }
      },
      shown);
  controller.eventLoop().postAfter(std::chrono::milliseconds(50), [&] { controller.cancelAll(); });
  runEventLoop();

  EXPECT_TRUE(sawCancel.load());
  ASSERT_FALSE(shown.calls.empty());
  EXPECT_EQ(shown.calls.back(), "status Interrupted.");
  EXPECT_EQ(controller.runsInterrupted, 1);
  EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(ProcessingThreadTest, ARunWithoutErrorsEndsComplete) {
  Shown shown;
  start(
      [](TProgressSink& sink) {
        sink.currentFile = "a.txt";
        sink.showFile();
        sink.addNotice("Skipped binary file b.bin");
      },
      shown);
  runEventLoop();
  EXPECT_EQ(shown.calls.back(), "status Complete.");
  EXPECT_EQ(controller.runsWithErrors, 0);
}

TEST_F(ProcessingThreadTest, AnExceptionInTheRunIsReportedAndTheChainStillDestroyed) {
  Shown shown;
  start([](TProgressSink&) { throw std::runtime_error("No desktop clipboard"); }, shown);
  runEventLoop();

  EXPECT_EQ(shown.errors, std::vector<std::string>{"No desktop clipboard"});
  EXPECT_EQ(shown.calls.back(), "status Finished with 1 error");
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_TRUE(shown.finished);
}

TEST_F(ProcessingThreadTest, EveryErrorReachesTheDisplayInOrderAfterItsFileAndBeforeTheEnd) {
  Shown shown;
  start(
      [](TProgressSink& sink) {
        sink.currentFile = "junk.txt";
        sink.showFile();
        for (int i = 0; i < 150000; ++i)
          sink.addError("error " + std::to_string(i));
        sink.filesProcessed = 1;
        sink.showProcessed();
      },
      shown);
  runEventLoop();

  ASSERT_EQ(shown.errors.size(), 150000u);
  for (int i : {0, 99, 100, 149999})
    EXPECT_EQ(shown.errors[i], "error " + std::to_string(i));
  EXPECT_EQ(shown.calls.front(), "file junk.txt 0");
  EXPECT_EQ(shown.calls.back(), "status Finished with 150000 errors");
  EXPECT_EQ(controller.runsWithErrors, 1);
  EXPECT_TRUE(shown.finished);
}

TEST(RunController, ReduceRunCountNeverGoesBelowZeroNorQuitsTwice) {
  TRunController controller;
  int terminated = 0;
  controller.quitWhenDone = true;
  controller.onTerminate = [&] { ++terminated; };
  controller.reduceRunCount();
  EXPECT_EQ(controller.runCount, 0);
  EXPECT_EQ(terminated, 0);
  controller.runCount = 1;
  controller.reduceRunCount();
  controller.reduceRunCount();
  EXPECT_EQ(controller.runCount, 0);
  EXPECT_EQ(terminated, 1);
}

} // namespace
} // namespace tessik
