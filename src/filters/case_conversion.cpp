#include "filters/case_conversion.h"

#include "engine/char_classes.h"
#include "platform/random.h"

namespace tessik {

namespace {

// Makes room for `size` bytes in `buffer` without ever shrinking it and returns its start.
char* room(std::string& buffer, std::size_t size) {
  if (buffer.size() < size)
    buffer.resize(size);
  return buffer.data();
}

// The chunk through `table` into `buffer`; the view of the result.
std::string_view translate(const ByteTable& table, std::string_view chunk, std::string& buffer) {
  char* out = room(buffer, chunk.size());
  const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
  for (std::size_t i = 0; i < chunk.size(); ++i)
    out[i] = static_cast<char>(table[in[i]]);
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
  char* out = room(output_, chunk.size());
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
    : TGenericStateMachine(std::move(next)), upper_(ansiCodePage().upperTable()),
      lower_(ansiCodePage().lowerTable()) {}

bool TConvertToTitleCase::write(std::string_view chunk) {
  const CharClasses& classes = charClasses();
  char* out = room(output_, chunk.size());
  const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
  bool inWord = state == 1;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const unsigned char c = in[i];
    if (inWord) {
      out[i] = static_cast<char>(lower_[c]);
      inWord = classes.wordChars[c] || c == '\'';
    } else {
      inWord = classes.letterChars[c];
      out[i] = static_cast<char>(inWord ? upper_[c] : c);
    }
  }
  state = inWord ? 1 : 0;
  return writeNext(std::string_view(out, chunk.size()));
}

TConvertToSentenceCase::TConvertToSentenceCase(std::unique_ptr<TFilter> next)
    : TGenericStateMachine(std::move(next)), upper_(ansiCodePage().upperTable()) {
  for (unsigned char c : {'!', '"', '\'', '(', '.', ':', '<', '?'})
    sentenceBreak_[c] = true;
}

bool TConvertToSentenceCase::write(std::string_view chunk) {
  const CharClasses& classes = charClasses();
  char* out = room(output_, chunk.size());
  const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
  bool inSentence = state == 1;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const unsigned char c = in[i];
    if (inSentence) {
      out[i] = static_cast<char>(c);
      inSentence = !sentenceBreak_[c];
    } else {
      inSentence = classes.letterChars[c];
      out[i] = static_cast<char>(inSentence ? upper_[c] : c);
    }
  }
  state = inSentence ? 1 : 0;
  return writeNext(std::string_view(out, chunk.size()));
}

} // namespace tessik
