#include "engine/filter.h"

#include "engine/progress_sink.h"

namespace tessik {

namespace {

bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

TFilter::TFilter(std::unique_ptr<TFilter> next) : nextFilter(std::move(next)) {}

TFilter::~TFilter() {
  // Unlink each filter before destroying it, so the chain is freed in a loop, not by recursion.
  std::unique_ptr<TFilter> rest = std::move(nextFilter);
  while (rest) {
    std::unique_ptr<TFilter> after = std::move(rest->nextFilter);
    // `rest` has no successor by now, so the filter freed here finds its own loop empty and the
    // depth stays constant.
    rest = std::move(after);
  }
}

// With nothing below, `name` is left as the caller passed it.
void TFilter::getInputName(std::string& name) {
  if (nextFilter)
    nextFilter->getInputName(name);
}

void TFilter::attachProgress(TProgressSink* sink) {
  progress = sink;
  if (nextFilter)
    nextFilter->attachProgress(sink);
}

void TFilter::setInputName(std::string_view path) {
  if (nextFilter)
    nextFilter->setInputName(path);
}

void TFilter::setInputFile(const TOpenedInput& input) {
  if (nextFilter)
    nextFilter->setInputFile(input);
}

bool TFilter::write(std::string_view chunk) {
  return writeNext(chunk);
}

// The end of the chain counts as success, so a false result comes from some filter further down.
bool TFilter::endOfFile(bool interrupted) {
  return nextFilter ? nextFilter->endOfFile(interrupted) : true;
}

bool TFilter::cancelled() const {
  return progress != nullptr && progress->cancelled.load();
}

// Without a sink the text is dropped.
void TFilter::reportError(std::string_view text) {
  if (progress)
    progress->addError(text);
}

void TFilter::beginRun() {
  if (nextFilter)
    nextFilter->beginRun();
}

void TFilter::endRun() {
  if (nextFilter)
    nextFilter->endRun();
}

void TFilter::beginFile() {
  if (nextFilter)
    nextFilter->beginFile();
}

void TFilter::setTextFormat(const TTextFormat& format) {
  if (nextFilter)
    nextFilter->setTextFormat(format);
}

void TFilter::openOutput(std::string_view name) {
  if (nextFilter)
    nextFilter->openOutput(name);
}

void TFilter::beginPieces() {
  if (nextFilter)
    nextFilter->beginPieces();
}

bool TFilter::endPieces(bool complete) {
  return nextFilter ? nextFilter->endPieces(complete) : true;
}

bool TFilter::resultsApart(const std::vector<std::string>& files) {
  return nextFilter ? nextFilter->resultsApart(files) : true;
}

void TFilter::expectInputs(const std::vector<std::string>& files) {
  if (nextFilter)
    nextFilter->expectInputs(files);
}

void TFilter::inputReached(const std::string& path) {
  if (nextFilter)
    nextFilter->inputReached(path);
}

void TFilter::getTargetName(std::string_view name, std::string& target) {
  if (nextFilter)
    nextFilter->getTargetName(name, target);
}

bool TFilter::takeWholeInput(const TPositionalInput&) {
  return false;
}

bool TFilter::writeConverted(std::string_view chunk) {
  return nextFilter ? nextFilter->writeConverted(chunk) : write(chunk);
}

TPieceObserver* TFilter::pieceObserver() {
  return nextFilter ? nextFilter->pieceObserver() : nullptr;
}

void TFilter::setFirstLine(std::int64_t number) {
  if (nextFilter)
    nextFilter->setFirstLine(number);
}

bool TFilter::writesFiles() {
  return nextFilter && nextFilter->writesFiles();
}

bool TFilter::leftUnchanged() {
  return nextFilter && nextFilter->leftUnchanged();
}

// Names match in any ASCII case. An unknown name leaves `value` empty, so its macro vanishes from
// the text; the clear matters because expandMacros reuses one string for all its macros.
void TFilter::expandVariable(std::string_view name, std::string& value) {
  std::string upper(name);
  for (char& c : upper)
    c = asciiUpper(c);
  value.clear();
  if (upper == "INPUTFILENAME")
    getInputName(value);
}

// After the swap `next` holds the former tail, which the caller now owns; ignoring the result
// destroys it.
std::unique_ptr<TFilter> TFilter::setNext(std::unique_ptr<TFilter> next) {
  std::swap(nextFilter, next);
  return next;
}

TFilter* TFilter::lastFilter() {
  TFilter* filter = this;
  while (filter->nextFilter)
    filter = filter->nextFilter.get();
  return filter;
}

// A name is the run of ASCII letters after '@'. For input "a.txt", "@InputFileName.bak" gives
// "a.txt.bak"; "@@" gives "@", and "@5" stays as it is.
std::string TFilter::expandMacros(std::string_view text) {
  enum { kPlain, kAfterAt, kInName } state = kPlain;
  std::string result;
  std::string name;
  std::string value;
  auto appendValue = [&] {
    expandVariable(name, value);
    result += value;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (state) {
    case kPlain:
      if (c == '@')
        state = kAfterAt;
      else
        result += c;
      break;
    case kAfterAt:
      if (isAsciiLetter(c)) {
        name.assign(1, c);
        state = kInName;
      } else {
        result += '@';
        if (c != '@')
          result += c;
        state = kPlain;
      }
      break;
    case kInName:
      if (isAsciiLetter(c)) {
        name += c;
      } else {
        appendValue();
        state = kPlain;
        // An '@' here thus starts the next macro, as in "@A@B". At least two characters came
        // before, so i cannot wrap.
        --i; // the character that ended the name is read again as plain text
      }
      break;
    }
  }
  if (state == kAfterAt)
    result += '@';
  else if (state == kInName)
    appendValue();
  return result;
}

// A negative count must not reach the cast, which would make it a huge length.
std::string repeatChar(int count, char c) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), c) : std::string();
}

} // namespace tessik
