/*
 * Casing is done by table lookup, one byte in and one byte out. Lower, upper and toggled case each
 * need a single table and leave the writing to TByteTableFilter; random case picks one of two
 * tables for each byte. Title and sentence case share one write, a state machine with two states,
 * and differ in what their buildTables puts into its tables.
 */
#include "filters/case_conversion.h"

#include "engine/char_classes.h"
#include "engine/output_room.h"
#include "platform/random.h"

namespace tessik {

namespace {

// Lower-case letters to upper case and upper-case letters to lower case.
ByteTable toggledCase(const TCodePage& codePage) {
  ByteTable table{};
  for (int c = 0; c < 256; ++c) {
    const unsigned char upper = codePage.upperOf(static_cast<unsigned char>(c));
    // upperOf leaves capitals and caseless bytes alone, so both go to lowerOf: 'A' becomes 'a' and
    // '1' stays.
    table[c] = upper != c ? upper : codePage.lowerOf(static_cast<unsigned char>(c));
  }
  return table;
}

} // namespace

TConvertToLowerCase::TConvertToLowerCase(std::unique_ptr<TFilter> next)
    : TByteTableFilter(std::move(next), ansiCodePage().lowerTable()) {}

TConvertToUpperCase::TConvertToUpperCase(std::unique_ptr<TFilter> next)
    : TByteTableFilter(std::move(next), ansiCodePage().upperTable()) {}

TConvertToToggleCase::TConvertToToggleCase(std::unique_ptr<TFilter> next)
    : TByteTableFilter(std::move(next), toggledCase(ansiCodePage())) {}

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
  // Without this the next chunk would repeat the same draws.
  TProgramRandom::setSeed(seed);
  return writeNext(std::string_view(out, chunk.size()));
}

// The character classes are rebuilt when a run starts; the tables follow them.
void TTwoStateCaseConversion::beginRun() {
  buildTables();
  TGenericStateMachine::beginRun();
}

bool TTwoStateCaseConversion::write(std::string_view chunk) {
  char* out = outputRoom(output_, chunk.size());
  const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
  // index is the start of a table row, 0 or 256, so the loop needs no branch: a nextState_ of 1
  // shifted by 8 gives 256.
  unsigned index = state == 1 ? 256 : 0;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const unsigned at = index + in[i];
    out[i] = static_cast<char>(outputTable_[at]);
    index = static_cast<unsigned>(nextState_[at]) << 8;
  }
  state = index != 0 ? 1 : 0;
  return writeNext(std::string_view(out, chunk.size()));
}

TConvertToTitleCase::TConvertToTitleCase(std::unique_ptr<TFilter> next)
    : TTwoStateCaseConversion(std::move(next)) {
  // Called here because a virtual call in the base constructor would not reach this class's
  // buildTables.
  buildTables();
}

void TConvertToTitleCase::buildTables() {
  const TCodePage& codePage = ansiCodePage();
  const CharClasses& classes = charClasses();
  // Outside a word only a letter changes the state, so in "3rd o'NEIL" the digit passes and r
  // becomes R; the apostrophe keeps the word going, which gives "3Rd O'neil".
  for (int c = 0; c < 256; ++c) {
    const bool letter = classes.letterChars[c];
    outputTable_[c] = letter ? codePage.upperOf(c) : static_cast<unsigned char>(c);
    nextState_[c] = letter ? 1 : 0;
    outputTable_[256 + c] = codePage.lowerOf(c);
    nextState_[256 + c] = classes.wordChars[c] || c == '\'' ? 1 : 0;
  }
}

TConvertToSentenceCase::TConvertToSentenceCase(std::unique_ptr<TFilter> next)
    : TTwoStateCaseConversion(std::move(next)) {
  buildTables();
}

void TConvertToSentenceCase::buildTables() {
  const TCodePage& codePage = ansiCodePage();
  const CharClasses& classes = charClasses();
  std::array<bool, 256> sentenceBreak{};
  for (unsigned char c : {'!', '"', '\'', '(', '.', ':', '<', '?'})
    sentenceBreak[c] = true;
  // Inside a sentence bytes are written as they are. A break returns to the first row, where
  // spaces and digits wait for a letter: "hi. 2 go" becomes "Hi. 2 Go".
  for (int c = 0; c < 256; ++c) {
    const bool letter = classes.letterChars[c];
    outputTable_[c] = letter ? codePage.upperOf(c) : static_cast<unsigned char>(c);
    nextState_[c] = letter ? 1 : 0;
    outputTable_[256 + c] = static_cast<unsigned char>(c);
    nextState_[256 + c] = sentenceBreak[c] ? 0 : 1;
  }
}

} // namespace tessik
