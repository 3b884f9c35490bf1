/*
 * Appends questions, errors and notices to vectors; addError also runs the base step, so errorText
 * holds the latest error.
 */
#include "engine/progress_sink.h"

namespace tessik {

void TSilentProgressSink::askQuestion() {
  questionsAsked.push_back(question);
  answer = kAnswerYes;
}

void TSilentProgressSink::addError(std::string_view text) {
  TProgressSink::addError(text);
  errors.emplace_back(text);
}

void TSilentProgressSink::addNotice(std::string_view text) {
  notices.emplace_back(text);
}

} // namespace tessik
