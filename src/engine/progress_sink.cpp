#include "engine/progress_sink.h"

namespace tessik {

namespace {

// The input stands in the text as a name of its own: after a space or at the start, and before
// the end, a space or punctuation (a test-mode result "INPUT.tSk" names it too).
bool namesInput(std::string_view text, std::string_view input) {
  for (std::size_t at = text.find(input); at != std::string_view::npos;
       at = text.find(input, at + 1)) {
    const std::size_t after = at + input.size();
    const bool startsName = at == 0 || text[at - 1] == ' ';
    const bool endsName = after == text.size() ||
                          std::string_view(" :,.").find(text[after]) != std::string_view::npos;
    if (startsName && endsName)
      return true;
  }
  return false;
}

} // namespace

std::string namingInput(std::string_view input, std::string_view text) {
  std::string named;
  nameInput(input, text, named);
  return named;
}

void nameInput(std::string_view input, std::string_view text, std::string& named) {
  // The text may be what `named` holds already.
  const bool inside = text.data() >= named.data() && text.data() < named.data() + named.size();
  if (inside) {
    const std::string copy(text);
    nameInput(input, copy, named);
    return;
  }
  if (input.empty() || namesInput(text, input)) {
    named.assign(text);
    return;
  }
  named.assign(input);
  named += ": ";
  named += text;
}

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
