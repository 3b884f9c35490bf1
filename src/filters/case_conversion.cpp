#include "filters/case_conversion.h"

#include "engine/char_classes.h"
#include "engine/output_room.h"
#include "platform/random.h"

namespace tessik {

namespace {

// The chunk through `table` into `buffer`; the view of the result.
std::string_view translate(const ByteTable& table, std::string_view chunk, std::string& buffer) {
  char* out = outputRoom(buffer, chunk.size());
  const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
  for (std::size_t i = 0; i < chunk.size(); ++i)
    out[i] = static_cast<char>(table[in[i]]);
  return {out, chunk.size()};
}

// The chunk through a two-state table indexed by state * 256 + byte (title and sentence case).
std::string_view runStateTable(const std::array<unsigned char, 512>& outputs,
                               const std::array<unsigned char, 512>& nextStates,
                               std::string_view chunk, std::int32_t& state, std::string& buffer) {
  char* out = outputRoom(buffer, chunk.size());
  const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
  unsigned index = state == 1 ? 256 : 0;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const unsigned at = index + in[i];
    out[i] = static_cast<char>(outputs[at]);
    index = static_cast<unsigned>(nextStates[at]) << 8;
  }
  state = index != 0 ? 1 : 0;
  return {out, chunk.size()};
}

} // namespace

TConvertToLowerCase::TConvertToLowerCase(std::unique_ptr<TFilter> next)
    : TFilter(std::move(next)), table_(ansiCodePage().lowerTable()) {}

bool TConvertToLowerCase::write(std::string_view chunk) {
  return writeNext(translate(table_, chunk, output_));
}

TConvertToUpperCase::TConvertToUpperCase(std::unique_ptr<TFilter> next)
    : TFilter(std::move(next)), table_(ansiCodePage().upperTable()) {}

bool TConvertToUpperCase::write(std::string_view chunk) {
  return writeNext(translate(table_, chunk, output_));
}

TConvertToToggleCase::TConvertToToggleCase(std::unique_ptr<TFilter> next)
    : TFilter(std::move(next)) {
  const TCodePage& codePage = ansiCodePage();
  for (int c = 0; c < 256; ++c) {
    const unsigned char upper = codePage.upperOf(static_cast<unsigned char>(c));
    table_[c] = upper != c ? upper : codePage.lowerOf(static_cast<unsigned char>(c));
  }
}

bool TConvertToToggleCase::write(std::string_view chunk) {
  return writeNext(translate(table_, chunk, output_));
}

TConvertToRandomCase::TConvertToRandomCase(std::unique_ptr<TFilter> next)
    : TFilter(std::move(next)), upper_(ansiCodePage().upperTable()),
      lower_(ansiCodePage().lowerTable()) {}

void TConvertToRandomCase::beginRun() {
  TProgramRandom::seedFromClock();
  TFilter::beginRun();
}

bool TConvertToRandomCase::write(std::string_view chunk) {
  char* out = outputRoom(output_, chunk.size());
  const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
  // The generator is stepped locally and stored back once per chunk: the same sequence as one
  // draw per byte, without an atomic operation per byte.
  std::uint32_t seed = TProgramRandom::seed();
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    seed = TProgramRandom::nextSeed(seed);
    const bool upper = TProgramRandom::scale(seed, 1000) >= 500;
    out[i] = static_cast<char>(upper ? upper_[in[i]] : lower_[in[i]]);
  }
  TProgramRandom::setSeed(seed);
  return writeNext(std::string_view(out, chunk.size()));
}

TConvertToTitleCase::TConvertToTitleCase(std::unique_ptr<TFilter> next)
    : TGenericStateMachine(std::move(next)) {
  buildTables();
}

// The character classes are rebuilt when a run starts; the tables follow them.
void TConvertToTitleCase::beginRun() {
  buildTables();
  TGenericStateMachine::beginRun();
}

void TConvertToTitleCase::buildTables() {
  const TCodePage& codePage = ansiCodePage();
  const CharClasses& classes = charClasses();
  for (int c = 0; c < 256; ++c) {
    const bool letter = classes.letterChars[c];
    outputTable_[c] = letter ? codePage.upperOf(c) : static_cast<unsigned char>(c);
    nextState_[c] = letter ? 1 : 0;
    outputTable_[256 + c] = codePage.lowerOf(c);
    nextState_[256 + c] = classes.wordChars[c] || c == '\'' ? 1 : 0;
  }
}

bool TConvertToTitleCase::write(std::string_view chunk) {
  return writeNext(runStateTable(outputTable_, nextState_, chunk, state, output_));
}

TConvertToSentenceCase::TConvertToSentenceCase(std::unique_ptr<TFilter> next)
    : TGenericStateMachine(std::move(next)) {
  buildTables();
}

void TConvertToSentenceCase::beginRun() {
  buildTables();
  TGenericStateMachine::beginRun();
}

void TConvertToSentenceCase::buildTables() {
  const TCodePage& codePage = ansiCodePage();
  const CharClasses& classes = charClasses();
  std::array<bool, 256> sentenceBreak{};
  for (unsigned char c : {'!', '"', '\'', '(', '.', ':', '<', '?'})
    sentenceBreak[c] = true;
  for (int c = 0; c < 256; ++c) {
    const bool letter = classes.letterChars[c];
    outputTable_[c] = letter ? codePage.upperOf(c) : static_cast<unsigned char>(c);
    nextState_[c] = letter ? 1 : 0;
    outputTable_[256 + c] = static_cast<unsigned char>(c);
    nextState_[256 + c] = sentenceBreak[c] ? 0 : 1;
  }
}

bool TConvertToSentenceCase::write(std::string_view chunk) {
  return writeNext(runStateTable(outputTable_, nextState_, chunk, state, output_));
}

} // namespace tessik
