#include "filters/case_conversion.h"

#include "engine/char_classes.h"
#include "engine/output_room.h"
#include "platform/random.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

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

namespace {

// The characters of the code page's bytes, for finding the words; a byte it leaves undefined
// stands for a character that joins the word it is in.
const std::array<char16_t, 256>& codePageCharacters() {
  static const std::array<char16_t, 256> characters = [] {
    std::array<char16_t, 256> table{};
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(std::string(ansiCodePage().name()).c_str(), &status);
    for (int c = 0; c < 256; ++c) {
      char16_t unit = static_cast<char16_t>(c);
      if (converter != nullptr && U_SUCCESS(status)) {
        const char byte = static_cast<char>(c);
        const char* in = &byte;
        char16_t out[4];
        UChar* to = reinterpret_cast<UChar*>(out);
        UErrorCode one = U_ZERO_ERROR;
        ucnv_reset(converter);
        ucnv_toUnicode(converter, &to, reinterpret_cast<UChar*>(out + 4), &in, in + 1, nullptr,
                       true, &one);
        unit = U_SUCCESS(one) && to == reinterpret_cast<UChar*>(out + 1) ? out[0] : 0xFFFD;
      }
      const bool undefined = unit == 0xFFFD || (unit >= 0x80 && unit < 0xA0);
      table[static_cast<std::size_t>(c)] = undefined ? char16_t{0x00AD} : unit;
    }
    ucnv_close(converter);
    return table;
  }();
  return characters;
}

// Where a word's case starts: its first letter, digit or symbol, as Unicode's title casing has it.
bool startsCase(char16_t c) {
  const auto category = static_cast<UCharCategory>(u_charType(c));
  switch (category) {
  case U_UPPERCASE_LETTER:
  case U_LOWERCASE_LETTER:
  case U_TITLECASE_LETTER:
  case U_OTHER_LETTER:
  case U_DECIMAL_DIGIT_NUMBER:
  case U_LETTER_NUMBER:
  case U_OTHER_NUMBER:
  case U_MATH_SYMBOL:
  case U_CURRENCY_SYMBOL:
  case U_MODIFIER_SYMBOL:
  case U_OTHER_SYMBOL:
  case U_PRIVATE_USE_CHAR:
    return true;
  case U_MODIFIER_LETTER:
    return u_hasBinaryProperty(c, UCHAR_CASED);
  default:
    return false;
  }
}

} // namespace

TConvertToTitleCase::TConvertToTitleCase(std::unique_ptr<TFilter> next)
    : TTwoStateCaseConversion(std::move(next)) {
  buildTables();
  UErrorCode status = U_ZERO_ERROR;
  words_.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status))
    words_.reset();
}

TConvertToTitleCase::~TConvertToTitleCase() = default;

void TConvertToTitleCase::buildTables() {
  const TCodePage& codePage = ansiCodePage();
  for (int c = 0; c < 256; ++c) {
    outputTable_[c] = codePage.upperOf(static_cast<unsigned char>(c));
    outputTable_[256 + c] = codePage.lowerOf(static_cast<unsigned char>(c));
  }
}

void TConvertToTitleCase::beginFile() {
  carry_.clear();
  TTwoStateCaseConversion::beginFile();
}

// Each word's first letter (or digit or symbol) goes to upper case and the rest to lower case.
// `state` 1: the text goes on from a cut inside a word, whose start was in the text before.
void TConvertToTitleCase::convert(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::array<char16_t, 256>& characters = codePageCharacters();
  characters_.remove();
  char16_t* units =
      reinterpret_cast<char16_t*>(characters_.getBuffer(static_cast<std::int32_t>(text.size())));
  for (std::size_t i = 0; i < text.size(); ++i)
    units[i] = characters[bytes[i]];
  characters_.releaseBuffer(static_cast<std::int32_t>(text.size()));
  const char16_t* const read = characters_.getBuffer();
  const std::size_t start = converted_.size();
  converted_.resize(start + text.size());
  char* out = converted_.data() + start;
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<char>(outputTable_[256 + bytes[i]]);
  if (words_ == nullptr)
    return;
  words_->setText(characters_);
  std::int32_t from = words_->first();
  bool insideWord = state == 1;
  for (std::int32_t to = words_->next(); to != icu::BreakIterator::DONE;
       from = to, to = words_->next()) {
    if (insideWord) {
      insideWord = false;
      continue;
    }
    for (std::int32_t i = from; i < to; ++i) {
      if (startsCase(read[i])) {
        out[i] = static_cast<char>(outputTable_[bytes[i]]);
        break;
      }
    }
  }
  const unsigned char last = text.empty() ? ' ' : bytes[text.size() - 1];
  state = last == ' ' || last == '\t' || last == '\r' || last == '\n' ? 0 : 1;
}

bool TConvertToTitleCase::write(std::string_view chunk) {
  converted_.clear();
  convert(carry_.take(chunk));
  return writeNext(converted_);
}

bool TConvertToTitleCase::endOfFile(bool interrupted) {
  converted_.clear();
  convert(carry_.rest());
  const bool written = converted_.empty() || writeNext(converted_);
  const bool ended = TTwoStateCaseConversion::endOfFile(interrupted);
  return written && ended;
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
