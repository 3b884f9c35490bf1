#include "engine/progress_sink.h"

#include <gtest/gtest.h>
#include <thread>

namespace tessik {
namespace {

TEST(ProgressSink, SilentSinkAnswersYesAndKeepsErrors) {
  TSilentProgressSink sink;
  sink.question = "/data/a.txt\r\n\r\nProcess this file?";
  // Set to no beforehand, so the yes below can only come from askQuestion.
  sink.answer = kAnswerNo;
  sink.askQuestion();
  EXPECT_EQ(sink.answer, kAnswerYes);
  EXPECT_EQ(sink.questionsAsked, std::vector<std::string>{sink.question});

  sink.addError("first");
  sink.addError("second");
  EXPECT_EQ(sink.errorText, "second");
  EXPECT_EQ(sink.errors, (std::vector<std::string>{"first", "second"}));
}

TEST(ProgressSink, AnErrorNamesTheInputOnceUnlessItNamesItAlready) {
  const struct {
    const char* input;
    const char* text;
    const char* shown;
  } cases[] = {
      {"docs/a.txt", "Warning - invalid Base 64 character '!'",
       "docs/a.txt: Warning - invalid Base 64 character '!'"},
      {"", "No files matched *.txt", "No files matched *.txt"},
      {"docs/a.txt", "Cannot open file docs/a.txt", "Cannot open file docs/a.txt"},
      {"a.txt", "Cannot write file a.txt.tSk: No space left on device",
       "Cannot write file a.txt.tSk: No space left on device"},
      {"a.txt", "a.txt changed while it was converted; left as it is",
       "a.txt changed while it was converted; left as it is"},
      // A name inside another word or quoted text is no mention of the input.
      {"a", "Invalid hex digit 'a'", "a: Invalid hex digit 'a'"},
      {"ab.txt", "Cannot open file xab.txt", "ab.txt: Cannot open file xab.txt"},
      {"Clipboard", "Decode Hex: Line 1 - Invalid hex digit 'z'",
       "Clipboard: Decode Hex: Line 1 - Invalid hex digit 'z'"},
  };
  // Into a buffer used again from error to error, also when the text is the buffer's own.
  std::string named = "an earlier, longer error of another file";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(namingInput(c.input, c.text), c.shown);
    nameInput(c.input, c.text, named);
    EXPECT_EQ(named, c.shown);
    nameInput(c.input, named, named);
    EXPECT_EQ(named, namingInput(c.input, c.shown));
  }
}

TEST(ProgressSink, CancelIsSeenByAnotherThread) {
  TSilentProgressSink sink;
  EXPECT_FALSE(sink.cancelled.load());
  std::thread canceller([&] { sink.cancel(); });
  canceller.join();
  EXPECT_TRUE(sink.cancelled.load());
}

} // namespace
} // namespace tessik
