/*
 * Runs text from a clipboard, or written by hand, through short filter chains and checks the
 * calls, names and text that come out at the far end. The head of a chain is given the progress
 * sink and then run, and it drives the filters behind it from beginRun to endRun. Recording ends
 * note those calls as strings. An in-memory clipboard replaces the desktop one and can be both
 * source and target of a run. Tests without an input end make the calls themselves.
 */
#include "engine/process_lines.h"
#include "io/clipboard_ends.h"
#include "support/chain_harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainOutput;
using testing::TRecordingOutput;

// Records the sink calls the input end makes, with the fields they show.
class TRecordingSink : public TSilentProgressSink {
public:
  std::vector<std::string> calls;
  // Copies the fields at the moment of the call, so a value set too late shows.
  void showStatus() override { calls.push_back("status:" + statusText); }
  void showFile() override {
    calls.push_back("file:" + currentFile + ":" + std::to_string(taskPercent));
  }
  void toggleClipboardButton() override { calls.push_back("toggle"); }
};

// Upper-cases ASCII letters: enough of a conversion to see that text went through.
class TShout : public TFilter {
public:
  using TFilter::TFilter;
  bool write(std::string_view chunk) override {
    std::string out(chunk);
    for (char& c : out)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);
    return writeNext(out);
  }
};

// The sink has to be attached before the run, which reports through it. The downcast is not
// checked: head must really be an input end, and a plain filter here would be undefined behaviour.
void runClipboard(TFilter& head, TProgressSink& sink) {
  head.attachProgress(&sink);
  static_cast<TGenericInput&>(head).run();
}

TEST(ClipboardInput, RunsTheClipboardAsOneInputInOrder) {
  TMemoryClipboard clipboard;
  clipboard.putText("abc");
  ChainOutput result;
  std::vector<std::string> chain;
  TClipboardInput head(std::make_unique<TRecordingOutput>(result, &chain), clipboard);
  TRecordingSink sink;
  sink.cancelled = true; // handed on to endOfFile as it stands
  runClipboard(head, sink);

  EXPECT_EQ(sink.calls, (std::vector<std::string>{"status:Processing clipboard...",
                                                  "file:Clipboard:0", "toggle", "toggle"}));
  // write:3 is the length of "abc", and endOfFile:1 carries the sink's cancelled flag; the text is
  // still written although the flag was set before the run.
  EXPECT_EQ(chain,
            (std::vector<std::string>{"beginRun", "setInputName:Clipboard", "beginFile",
                                      "openOutput:Clipboard", "write:3", "endOfFile:1", "endRun"}));
  EXPECT_EQ(result.text(), "abc");
  EXPECT_EQ(sink.filesProcessed, 0);
  EXPECT_EQ(sink.filesSkipped, 0);
}

// A desktop clipboard whose tools are missing.
class TUnreadableClipboard : public TClipboard {
public:
  std::string readText() override { throw std::runtime_error("no clipboard"); }
  void putText(std::string_view) override {}
};

TEST(ClipboardInput, AnUnreadableClipboardGivesTheButtonBack) {
  TUnreadableClipboard clipboard;
  ChainOutput result;
  TClipboardInput head(std::make_unique<TRecordingOutput>(result), clipboard);
  TRecordingSink sink;
  EXPECT_THROW(runClipboard(head, sink), std::runtime_error);
  // One toggle takes the button away and one gives it back, so the second has to come even when
  // reading throws.
  EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "toggle"), 2);
}

TEST(ClipboardInput, EmptyClipboardGivesOneEmptyWrite) {
  TMemoryClipboard clipboard;
  ChainOutput result;
  std::vector<std::string> chain;
  TClipboardInput head(std::make_unique<TRecordingOutput>(result, &chain), clipboard);
  TSilentProgressSink sink;
  runClipboard(head, sink);
  // Index 4 follows beginRun, setInputName, beginFile and openOutput. An empty clipboard still
  // gets its write, of length 0.
  EXPECT_EQ(chain[4], "write:0");
}

TEST(ClipboardEnds, ConvertedClipboardTextReplacesTheClipboard) {
  TMemoryClipboard clipboard;
  clipboard.putText("abc\nlast line without end");
  // The line base holds the last line until endOfFile; the clipboard is written at endRun.
  TClipboardInput head(std::make_unique<TProcessLines>(std::make_unique<TShout>(
                           std::make_unique<TClipboardOutput>(nullptr, clipboard))),
                       clipboard);
  TSilentProgressSink sink;
  runClipboard(head, sink);
  EXPECT_EQ(clipboard.readText(), "ABC\nLAST LINE WITHOUT END");
}

TEST(ClipboardEnds, TextIsCutAtTheFirstNul) {
  TMemoryClipboard clipboard;
  // The s suffix keeps the bytes behind the NUL; a plain literal would end there and leave nothing
  // to cut.
  clipboard.putText("before\0after"s);
  EXPECT_EQ(readClipboardText(clipboard), "before");

  TClipboardOutput output(nullptr, clipboard);
  output.beginRun();
  output.write("one\0two"s);
  output.endRun();
  EXPECT_EQ(clipboard.readText(), "one");
}

TEST(ClipboardOutput, CollectsEveryInputOfARun) {
  TMemoryClipboard clipboard;
  clipboard.putText("old");
  auto head = std::make_unique<TShout>(std::make_unique<TClipboardOutput>(nullptr, clipboard));
  head->beginRun();
  for (std::string_view input : {"first\n", "second\n"}) {
    head->setInputName("/data/x.txt");
    head->beginFile();
    head->openOutput("/data/x.txt");
    EXPECT_TRUE(head->write(input));
    head->endOfFile(false);
    EXPECT_EQ(clipboard.readText(), "old"); // nothing is put on the clipboard per input
  }
  head->endRun();
  EXPECT_EQ(clipboard.readText(), "FIRST\nSECOND\n");
}

TEST(ClipboardOutput, ForwardsTheNameClipboard) {
  TMemoryClipboard clipboard;
  ChainOutput result;
  std::vector<std::string> calls;
  TClipboardOutput output(std::make_unique<TRecordingOutput>(result, &calls), clipboard);
  output.openOutput("/data/x.txt");
  EXPECT_EQ(calls, std::vector<std::string>{"openOutput:Clipboard"});
}

TEST(StringOutput, HoldsTheOutputOfTheLatestInputOnly) {
  std::string target = "stale";
  TMemoryClipboard untouched;
  untouched.putText("keep");
  // The shared clipboard is replaced by an empty one in memory, so the check at the end does not
  // depend on the desktop or on earlier tests.
  installSystemClipboard(std::make_unique<TMemoryClipboard>());
  auto head = std::make_unique<TShout>(std::make_unique<TStringOutput>(target));
  // Goes through all 256 byte values, NUL included, which a string output keeps although the
  // clipboard cuts there. For c = 97 the target becomes the single byte 65; its length of one also
  // shows that the previous run's text is gone.
  for (int c = 0; c < 256; ++c) {
    const std::string input(1, static_cast<char>(c));
    head->beginRun();
    head->setInputName("String");
    head->beginFile();
    head->openOutput("String");
    EXPECT_TRUE(head->write(input));
    head->endOfFile(false);
    head->endRun();
    const char expected = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
    ASSERT_EQ(target, std::string(1, expected)) << c;
  }
  EXPECT_EQ(systemClipboard().readText(), ""); // a string output never puts text on a clipboard
}

TEST(GenericOutput, InputNameIsTheFileNamePart) {
  TMemoryClipboard clipboard;
  TClipboardOutput output(nullptr, clipboard);
  std::string name;
  output.setInputName("/dir/a.txt");
  output.getInputName(name);
  EXPECT_EQ(name, "a.txt");

  TClipboardInput head(std::make_unique<TClipboardOutput>(nullptr, clipboard), clipboard);
  TSilentProgressSink sink;
  runClipboard(head, sink);
  // The name outlasts the run, so it can still be read, and the macro expanded, after endRun.
  head.getInputName(name);
  EXPECT_EQ(name, "Clipboard");
  EXPECT_EQ(head.expandMacros("@INPUTFILENAME.bak"), "Clipboard.bak");
}

} // namespace
} // namespace tessik
