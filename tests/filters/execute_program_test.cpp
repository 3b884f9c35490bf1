#include "engine/progress_sink.h"
#include "filters/execute_program.h"
#include "support/chain_harness.h"
#include "support/file_run.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace tessik {
namespace {

using namespace std::string_literals;
using testing::ChainOutput;
using testing::fileOutput;
using testing::readFile;
using testing::runFiles;
using testing::TempFolder;
using testing::TRecordingOutput;

// The program reads the feed file and writes the result file; both live in the test's folder.
struct Exchange {
  TempFolder folder;
  std::string feed = folder / "input.txt";
  std::string result = folder / "output.txt";

  // `script` runs under sh with $1 the feed file and $2 the result file.
  std::string command(const std::string& script) const {
    return "sh -c '" + script + "' sh " + feed + " " + result;
  }
  testing::ChainBuilder builder(const std::string& commandText) const {
    return [=, this](auto tail) {
      return std::make_unique<TExecuteProgram>(std::move(tail), result, feed, commandText);
    };
  }
};

struct Recorded {
  ChainOutput output;
  std::vector<std::string> calls;
  TSilentProgressSink sink;
};

// Runs the chain over `inputs` as the file input would, recording what reaches the tail.
void drive(Recorded& r, const testing::ChainBuilder& build,
           const std::vector<std::string>& inputs) {
  auto head = build(std::make_unique<TRecordingOutput>(r.output, &r.calls));
  head->attachProgress(&r.sink);
  head->beginRun();
  for (const std::string& input : inputs) {
    if (r.sink.cancelled)
      break;
    head->setInputName("/d/in");
    head->beginFile();
    head->openOutput("/d/in");
    head->write(input);
    head->endOfFile(r.sink.cancelled);
  }
  head->endRun();
  r.output.errors = r.sink.errors;
}

TEST(ExecuteProgram, RoundTripThroughARealProgram) {
  Exchange x;
  const auto upper = x.builder(x.command("tr a-z A-Z < \"$1\" > \"$2\""));
  const std::string text = "Some text\r\nwith \0NUL and \xE9 bytes\n"s;
  EXPECT_EQ(testing::runEverySplit(upper, text).text(),
            "SOME TEXT\r\nWITH \0NUL AND \xE9 BYTES\n"s);
  EXPECT_EQ(testing::runInputs(upper, {"one", "", "three"}).outputs,
            (std::vector<std::string>{"ONE", "", "THREE"}));
  // Both files stay behind with the last input's text.
  EXPECT_EQ(readFile(x.feed), "three");
  EXPECT_EQ(readFile(x.result), "THREE");
}

TEST(ExecuteProgram, LargeResultArrivesInChunksInOrder) {
  Exchange x;
  Recorded r;
  std::string big;
  for (int i = 0; i < 5000; ++i)
    big += std::to_string(i) + "\n";
  drive(r, x.builder(x.command("cat \"$1\" \"$1\" > \"$2\"")), {big});
  EXPECT_EQ(r.output.text(), big + big);
  EXPECT_EQ(r.calls[4], "write:16384");
  EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "write:16384"),
            static_cast<long>(big.size() * 2 / 16384));
  EXPECT_EQ(r.calls[r.calls.size() - 2], "endOfFile:0");
}

TEST(ExecuteProgram, AnEmptyInputStillRunsTheProgramOnce) {
  Exchange x;
  const std::string count = x.folder / "count";
  Recorded r;
  drive(r,
        x.builder("sh -c 'echo run >> " + count + "; wc -c < \"$1\" > \"$2\"' sh " + x.feed + " " +
                  x.result),
        {""});
  EXPECT_EQ(readFile(count), "run\n");
  EXPECT_EQ(r.output.text(), "0\n");
}

TEST(ExecuteProgram, AProgramThatEditsTheFeedFileInPlace) {
  Exchange x;
  x.result = x.feed;
  EXPECT_EQ(testing::runWhole(x.builder("sed -i s/a/b/g " + x.feed), "banana").text(), "bbnbnb");
}

TEST(ExecuteProgram, AMissingProgramCancelsTheRun) {
  Exchange x;
  Recorded r;
  drive(r, x.builder("tessik-no-such-program --flag 'a b'"), {"first", "second"});
  EXPECT_EQ(r.sink.errors,
            std::vector<std::string>{"Couldn't run program tessik-no-such-program --flag 'a b'"});
  EXPECT_TRUE(r.sink.cancelled);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"beginRun", "setInputName:/d/in", "beginFile",
                                               "openOutput:/d/in", "endOfFile:1", "endRun"}));
}

TEST(ExecuteProgram, AMissingResultIsReportedAndTheInputEndsInterrupted) {
  Exchange x;
  Recorded r;
  // The first input leaves a result; the second's must not be taken for the first one's.
  drive(r, x.builder(x.command("if [ \"$(cat \"$1\")\" = one ]; then cp \"$1\" \"$2\"; fi")),
        {"one", "two"});
  EXPECT_EQ(r.sink.errors, std::vector<std::string>{"Cannot open file " + x.result + ": " +
                                                    std::strerror(ENOENT)});
  EXPECT_EQ(r.output.outputs, (std::vector<std::string>{"one", ""}));
  EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "endOfFile:1"), 1);
  EXPECT_FALSE(r.sink.cancelled);
}

TEST(ExecuteProgram, AKilledProgramIsReported) {
  Exchange x;
  Recorded r;
  drive(r, x.builder(x.command("echo partial > \"$2\"; kill -9 $$")), {"x"});
  ASSERT_EQ(r.sink.errors.size(), 1u);
  EXPECT_TRUE(r.sink.errors[0].starts_with("Program ended by signal 9: sh -c"));
  EXPECT_EQ(r.output.text(), "");
}

TEST(ExecuteProgram, AFeedFileThatCannotBeCreated) {
  Exchange x;
  x.feed = x.folder / "none/input.txt";
  Recorded r;
  drive(r, x.builder("cp " + x.feed + " " + x.result), {"text"});
  EXPECT_EQ(r.sink.errors, std::vector<std::string>{"Cannot create file " + x.feed});
  EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "endOfFile:1"), 1);
}

TEST(ExecuteProgram, FailuresNeverReplaceTheUsersFile) {
  for (const char* script : {"true", "kill -9 $$", "exit 0"}) {
    SCOPED_TRACE(script);
    Exchange x;
    const std::string a = x.folder.write("data/a.txt", "precious");
    const std::string b = x.folder.write("data/b.txt", "other");
    TSilentProgressSink sink;
    runFiles(sink,
             std::make_unique<TExecuteProgram>(fileOutput(), x.result, x.feed, x.command(script)),
             {a, b});
    EXPECT_EQ(readFile(a), "precious");
    EXPECT_EQ(readFile(b), "other");
    EXPECT_EQ(sink.filesProcessed, 0);
    EXPECT_EQ(sink.errors.size(), 2u);
    EXPECT_TRUE(testing::tempFilesIn(x.folder / "data").empty());
  }
}

// Converts `files` through the program into file outputs, as a run does.
void convertFiles(TSilentProgressSink& sink, const Exchange& x, const std::string& commandText,
                  std::vector<std::string> files) {
  runFiles(sink, std::make_unique<TExecuteProgram>(fileOutput(), x.result, x.feed, commandText),
           std::move(files));
}

TEST(ExecuteProgram, TheFileBeingConvertedIsNeverEmptiedAsTheFeedFile) {
  // A run over the exchange file itself would empty it before reading it.
  Exchange x;
  x.folder.write("input.txt", "the user's own text");
  TSilentProgressSink sink;
  convertFiles(sink, x, x.command("tr a-z A-Z < \"$1\" > \"$2\""), {x.feed});
  EXPECT_EQ(readFile(x.feed), "the user's own text");
  EXPECT_EQ(sink.errors, std::vector<std::string>{"Cannot create file " + x.feed});
  EXPECT_EQ(sink.filesProcessed, 0);
}

TEST(ExecuteProgram, AnEarlierResultFileIsKeptWhenTheProgramLeavesNone) {
  struct Case {
    const char* name;
    std::string command;
  };
  Exchange x;
  const Case cases[] = {
      {"cannot start", "tessik-no-such-program"},
      {"writes nothing", x.command("true")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x.folder.write("output.txt", "kept");
    Recorded r;
    drive(r, x.builder(c.command), {"text"});
    EXPECT_EQ(r.output.text(), "");
    EXPECT_EQ(r.sink.errors.size(), 1u);
    EXPECT_EQ(readFile(x.result), "kept");
    EXPECT_TRUE(testing::tempFilesIn(x.folder.path()).empty());
  }
}

TEST(ExecuteProgram, AResultFileThatIsTheInputSurvivesAFailedProgram) {
  Exchange x;
  x.folder.write("output.txt", "precious");
  TSilentProgressSink sink;
  convertFiles(sink, x, x.command("true"), {x.result});
  EXPECT_EQ(readFile(x.result), "precious");
  EXPECT_EQ(sink.filesProcessed, 0);
}

TEST(ExecuteProgram, ConvertsFilesInPlace) {
  Exchange x;
  const std::string a = x.folder.write("data/a.txt", "hello");
  const std::string b = x.folder.write("data/b.txt", std::string(40000, 'b'));
  TSilentProgressSink sink;
  runFiles(sink,
           std::make_unique<TExecuteProgram>(fileOutput(), x.result, x.feed,
                                             x.command("tr a-z A-Z < \"$1\" > \"$2\"")),
           {a, b});
  EXPECT_EQ(readFile(a), "HELLO");
  EXPECT_EQ(readFile(b), std::string(40000, 'B'));
  EXPECT_EQ(sink.filesProcessed, 2);
  EXPECT_TRUE(sink.errors.empty());
}

} // namespace
} // namespace tessik
