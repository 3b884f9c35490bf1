/*
 * Keeps the run's sink and the input's path at the chain's ends before handing each to TFilter's
 * own version.
 */
#include "io/generic_ends.h"

#include "platform/path.h"

namespace tessik {

void TGenericInput::attachProgress(TProgressSink* sink) {
  thread = sink;
  TFilter::attachProgress(sink);
}

void TGenericInput::announceTextFormat(std::string_view head, bool complete) {
  // In other modes nothing is announced and head is ignored.
  if (textMode_ == TTextMode::Detect)
    setTextFormat(detectTextFormat(head, complete));
}

void TGenericOutput::setInputName(std::string_view path) {
  inputName = path;
  TFilter::setInputName(path);
}

void TGenericOutput::getInputName(std::string& name) {
  name = extractFileName(inputName);
}

} // namespace tessik
