/*
 * Checks what the silent sink does with a question and with errors, and that a cancel made on one
 * thread shows on another.
 */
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

TEST(ProgressSink, CancelIsSeenByAnotherThread) {
  TSilentProgressSink sink;
  EXPECT_FALSE(sink.cancelled.load());
  std::thread canceller([&] { sink.cancel(); });
  canceller.join();
  EXPECT_TRUE(sink.cancelled.load());
}

} // namespace
} // namespace tessik
