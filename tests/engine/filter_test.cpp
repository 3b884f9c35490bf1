#include "engine/filter.h"
#include "support/chain_harness.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::ChainOutput;
using testing::TRecordingOutput;

// Counts its destructions, so a test can see every filter of a chain freed exactly once.
class TCountedFilter : public TFilter {
public:
  TCountedFilter(std::unique_ptr<TFilter> next, int& destroyed)
      : TFilter(std::move(next)), destroyed_(destroyed) {}
  ~TCountedFilter() override { ++destroyed_; }

private:
  // Held by reference, so the counter has to outlive the chain: the destructors write to it.
  int& destroyed_;
};

std::unique_ptr<TFilter> countedChain(int length, int& destroyed) {
  std::unique_ptr<TFilter> chain;
  // Each new filter takes ownership of the chain built so far, so the last one made is the head; a
  // length of 0 would return null.
  for (int i = 0; i < length; ++i)
    chain = std::make_unique<TCountedFilter>(std::move(chain), destroyed);
  return chain;
}

TEST(FilterChain, DestroyingTheHeadDestroysEveryFilterOnce) {
  // If each filter's pointer simply destroyed the next, a million filters would nest a million
  // destructor calls and could exhaust the stack. The longest chain is there to catch that.
  for (int length : {1, 2, 5, 1000000}) {
    SCOPED_TRACE(length);
    int destroyed = 0;
    std::unique_ptr<TFilter> head = countedChain(length, destroyed);
    head.reset();
    EXPECT_EQ(destroyed, length);
  }
}

TEST(FilterChain, LastFilter) {
  int destroyed = 0;
  std::unique_ptr<TFilter> single = countedChain(1, destroyed);
  EXPECT_EQ(single->lastFilter(), single.get());

  std::unique_ptr<TFilter> five = countedChain(5, destroyed);
  TFilter* fifth = five.get();
  for (int i = 0; i < 4; ++i)
    fifth = fifth->getNext();
  EXPECT_EQ(fifth->getNext(), nullptr);
  EXPECT_EQ(five->lastFilter(), fifth);
}

TEST(FilterChain, SetNextHangsATailBehindAChainWithoutEnds) {
  ChainOutput target;
  auto head = std::make_unique<TFilter>();
  EXPECT_EQ(head->setNext(std::make_unique<TRecordingOutput>(target)), nullptr);
  head->openOutput("x");
  EXPECT_TRUE(head->write("abc"));
  EXPECT_EQ(target.text(), "abc");
}

TEST(FilterChain, DefaultOperationsForwardInOrder) {
  ChainOutput result;
  std::vector<std::string> calls;
  auto head = std::make_unique<TFilter>(
      std::make_unique<TFilter>(std::make_unique<TRecordingOutput>(result, &calls)));
  head->beginRun();
  head->setInputName("/d/a.txt");
  head->beginFile();
  head->openOutput("/d/a.txt");
  EXPECT_TRUE(head->write("xy"));
  // An empty write is still a call of its own and must arrive, recorded as write:0.
  EXPECT_TRUE(head->write({}));
  EXPECT_TRUE(head->endOfFile(true));
  head->endRun();
  EXPECT_EQ(calls, (std::vector<std::string>{"beginRun", "setInputName:/d/a.txt", "beginFile",
                                             "openOutput:/d/a.txt", "write:2", "write:0",
                                             "endOfFile:1", "endRun"}));
  EXPECT_EQ(result.text(), "xy");
}

// A tail that answers what the ends ask of a file output, and records what it is told.
class TAnsweringTail : public TFilter {
public:
  std::vector<std::string> calls;
  void beginPieces() override { calls.push_back("beginPieces"); }
  bool endPieces(bool complete) override {
    calls.push_back("endPieces:" + std::to_string(complete));
    return false;
  }
  bool resultsApart(const std::vector<std::string>& files) override {
    calls.push_back("resultsApart:" + std::to_string(files.size()));
    return false;
  }
  void expectInputs(const std::vector<std::string>& files) override {
    calls.push_back("expectInputs:" + std::to_string(files.size()));
  }
  void inputReached(const std::string& path) override { calls.push_back("inputReached:" + path); }
  void getTargetName(std::string_view name, std::string& target) override {
    target = std::string(name) + ".tSk";
  }
  bool writesFiles() override { return true; }
};

TEST(FilterChain, WhatTheEndsAskOfTheFileOutputPassesEveryFilterOnTheWay) {
  auto tail = std::make_unique<TAnsweringTail>();
  TAnsweringTail& answering = *tail;
  auto head = std::make_unique<TFilter>(std::make_unique<TFilter>(std::move(tail)));
  EXPECT_FALSE(head->resultsApart({"a", "b"}));
  head->expectInputs({"a", "b"});
  head->inputReached("a");
  head->beginPieces();
  EXPECT_FALSE(head->endPieces(true));
  EXPECT_EQ(answering.calls,
            (std::vector<std::string>{"resultsApart:2", "expectInputs:2", "inputReached:a",
                                      "beginPieces", "endPieces:1"}));
  std::string target;
  head->getTargetName("/d/a.txt", target);
  EXPECT_EQ(target, "/d/a.txt.tSk");
  EXPECT_TRUE(head->writesFiles());

  // Without a file output nothing answers: the answers that let a run go on as it would.
  TFilter alone;
  EXPECT_TRUE(alone.resultsApart({"a"}));
  EXPECT_TRUE(alone.endPieces(true));
  EXPECT_FALSE(alone.writesFiles());
  std::string none;
  alone.getTargetName("/d/a.txt", none);
  EXPECT_EQ(none, "");
}

TEST(FilterChain, WriteResultTravelsBackToTheHead) {
  ChainOutput result;
  auto tail = std::make_unique<TRecordingOutput>(result);
  // Set before the move below, which leaves tail null. Three bytes are accepted, so abc succeeds
  // and one more byte fails.
  tail->failWritesAfter = 3;
  auto head = std::make_unique<TFilter>(std::move(tail));
  head->beginFile();
  EXPECT_TRUE(head->write("abc"));
  EXPECT_FALSE(head->write("d"));
}

TEST(FilterChain, ChainWithoutTailAcceptsEverything) {
  TFilter alone;
  EXPECT_TRUE(alone.write("text"));
  EXPECT_TRUE(alone.write({}));
  EXPECT_TRUE(alone.endOfFile(false));
  std::string name = "unchanged";
  alone.getInputName(name);
  EXPECT_EQ(name, "unchanged");
}

TEST(FilterChain, ReportErrorReachesTheSinkOrIsDropped) {
  TFilter withoutSink;
  withoutSink.reportError("lost"); // no sink: nothing happens

  TSilentProgressSink sink;
  auto head = std::make_unique<TFilter>(std::make_unique<TFilter>());
  head->attachProgress(&sink);
  // The sink was attached at the head alone, yet the second filter's error must reach it. errors
  // keeps both messages, errorText the later one.
  head->getNext()->reportError("second filter's error");
  head->reportError("head's error");
  EXPECT_EQ(sink.errors, (std::vector<std::string>{"second filter's error", "head's error"}));
  EXPECT_EQ(sink.errorText, "head's error");
}

TEST(FilterChain, ExpandMacros) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A macro name is made of letters in either case, so a digit or underscore ends it:
  // @INPUTFILENAME2 gives a.txt2. An unknown name becomes nothing, an @ with no letter after it
  // stays, and @@ gives one @ that starts no macro.
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"@@", "@"},
      {"a@", "a@"},
      {"@", "@"},
      {"@1", "@1"},
      {"a@ b", "a@ b"},
      {"@inputfilename", "a.txt"},
      {"@INPUTFILENAME", "a.txt"},
      {"@InputFileName.bak", "a.txt.bak"},
      {"@INPUTFILENAME2", "a.txt2"},
      {"@INPUTFILENAME_x", "a.txt_x"},
      {"@FOO", ""},
      {"<@FOO>", "<>"},
      {"x@INPUTFILENAME@INPUTFILENAME", "xa.txta.txt"},
      {"@@INPUTFILENAME", "@INPUTFILENAME"},
  };
  ChainOutput result;
  auto head = std::make_unique<TFilter>(std::make_unique<TRecordingOutput>(result));
  head->setInputName("/home/ann/a.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(head->expandMacros(c.text), c.expected);
  }
}

TEST(FilterChain, GetInputNameAnswersFromTheOutputEnd) {
  ChainOutput result;
  auto head = std::make_unique<TFilter>(std::make_unique<TRecordingOutput>(result));
  std::string name;
  head->setInputName("/dir/sub/a.txt");
  head->getInputName(name);
  EXPECT_EQ(name, "a.txt");
  head->setInputName("noFolder.txt");
  // name still holds a.txt from the call before, so the answer has to replace it, not be added to
  // it.
  head->getInputName(name);
  EXPECT_EQ(name, "noFolder.txt");
}

TEST(FilterChain, RepeatChar) {
  EXPECT_EQ(repeatChar(3, 'x'), "xxx");
  EXPECT_EQ(repeatChar(0, 'x'), "");
  EXPECT_EQ(repeatChar(-2, 'x'), "");
}

} // namespace
} // namespace tessik
