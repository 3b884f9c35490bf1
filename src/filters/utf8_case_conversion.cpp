#include "filters/utf8_case_conversion.h"

#include "engine/utf8.h"
#include "platform/random.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

namespace tessik {

namespace {

using Boundary = TUtf8Carry::Boundary;

// The capital Σ has two lower-case forms, σ inside a word and ς at its end. Mapping a single
// character cannot tell which one is due, so toggle case has to decide it here.
constexpr std::int32_t kCapitalSigma = 0x3A3;
constexpr std::int32_t kFinalSigma = 0x3C2;

// A capital sigma that ends a word lower-cases to the final form: a letter before it and none
// after it (marks skipped). The text is cut at blanks, so its ends are word ends.
bool endsWord(std::string_view text, std::size_t after, bool letterBefore) {
  if (!letterBefore)
    return false;
  // Steps over combining marks to the next real character: in Σ, U+0301, Α the accent is skipped
  // and the letter Α makes the answer false.
  while (after < text.size()) {
    const utf8::Step step = utf8::decode(text, after);
    const auto category = static_cast<UCharCategory>(u_charType(step.cp));
    if (step.cp < 0 || (category != U_NON_SPACING_MARK && category != U_ENCLOSING_MARK))
      return !utf8::isLetter(step.cp);
    after += step.length;
  }
  return true;
}

} // namespace

// Cutting at blanks keeps a word in one piece, because ICU may map a letter by its neighbours.
TUtf8UpperCase::TUtf8UpperCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale)
    : TTextModeFilter(std::move(next), mode, Boundary::Space), caseMap_(std::move(locale)) {}

void TUtf8UpperCase::convertUtf8(std::string_view text, std::string& out) {
  caseMap_.appendUpper(out, text);
}

TUtf8LowerCase::TUtf8LowerCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale)
    : TTextModeFilter(std::move(next), mode, Boundary::Space), caseMap_(std::move(locale)) {}

void TUtf8LowerCase::convertUtf8(std::string_view text, std::string& out) {
  caseMap_.appendLower(out, text);
}

TUtf8ToggleCase::TUtf8ToggleCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale)
    : TTextModeFilter(std::move(next), mode, Boundary::Space), caseMap_(std::move(locale)) {}

// Decodes one character at a time and picks the direction by whether it has an upper-case form.
// "ΟΔΟΣ" becomes "οδος": the first three letters are lowered singly, and Σ has a letter before it
// and nothing after it, so it is written as ς.
void TUtf8ToggleCase::convertUtf8(std::string_view text, std::string& out) {
  bool letterBefore = false;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::decode(text, i);
    const std::string_view bytes = text.substr(i, step.length);
    // Moved on before the mapping, since endsWord must start looking behind the current character.
    i += step.length;
    if (TUtf8CaseMap::changesInUpper(step.cp))
      caseMap_.appendUpper(out, step.cp, bytes);
    else if (step.cp == kCapitalSigma && endsWord(text, i, letterBefore))
      utf8::append(out, kFinalSigma);
    else
      caseMap_.appendLower(out, step.cp, bytes);
    letterBefore = utf8::isLetter(step.cp);
  }
}

TUtf8RandomCase::TUtf8RandomCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale)
    : TTextModeFilter(std::move(next), mode, Boundary::Character), caseMap_(std::move(locale)) {}

void TUtf8RandomCase::convertUtf8(std::string_view text, std::string& out) {
  // The seed is read once, advanced locally and stored after the loop, so the next chunk continues
  // the sequence. Leaving the loop without storing it would repeat the same draws. Digits, blanks
  // and invalid bytes use up a draw too.
  std::uint32_t seed = TProgramRandom::seed();
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::decode(text, i);
    const std::string_view bytes = text.substr(i, step.length);
    i += step.length;
    seed = TProgramRandom::nextSeed(seed);
    if (TProgramRandom::scale(seed, 1000) >= 500)
      caseMap_.appendUpper(out, step.cp, bytes);
    else
      caseMap_.appendLower(out, step.cp, bytes);
  }
  TProgramRandom::setSeed(seed);
}

TUtf8TitleCase::TUtf8TitleCase(std::unique_ptr<TFilter> next, TTextMode mode, std::string locale)
    : TTextModeFilter(std::move(next), mode, Boundary::Space), locale_(std::move(locale)) {
  if (locale_.empty())
    locale_ = icu::Locale::getDefault().getName();
  UErrorCode status = U_ZERO_ERROR;
  words_.reset(icu::BreakIterator::createWordInstance(icu::Locale(locale_.c_str()), status));
  if (U_FAILURE(status))
    words_.reset();
}

TUtf8TitleCase::~TUtf8TitleCase() = default;

// The text is cut after blanks, where words end. Invalid bytes pass as they are.
void TUtf8TitleCase::convertUtf8(std::string_view text, std::string& out) {
  if (text.empty())
    return;
  const std::size_t before = out.size();
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToTitle(locale_.c_str(), 0, words_.get(),
                            icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())),
                            sink, nullptr, status);
  if (U_FAILURE(status)) {
    out.resize(before);
    out += text;
  }
}

TUtf8SentenceCase::TUtf8SentenceCase(std::unique_ptr<TFilter> next, TTextMode mode,
                                     std::string locale)
    : TTextModeFilter(std::move(next), mode, Boundary::Character), caseMap_(std::move(locale)) {}

// State 0 waits for a letter and state 1 copies until a break. In "hi. 2 cats" the h is raised,
// the full stop returns to 0, the blanks and the 2 pass through without ending the wait, and the
// result is "Hi. 2 Cats".
void TUtf8SentenceCase::convertUtf8(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::decode(text, i);
    const std::string_view bytes = text.substr(i, step.length);
    i += step.length;
    if (state == 0) {
      if (utf8::isLetter(step.cp)) {
        caseMap_.appendTitle(out, step.cp, bytes);
        state = 1;
      } else {
        out.append(bytes);
      }
      continue;
    }
    out.append(bytes);
    switch (step.cp) {
    case '!':
    case '"':
    case '\'':
    case '(':
    case '.':
    case ':':
    case '<':
    case '?':
      state = 0;
      break;
    default:
      // Finds sentence ends of other scripts, such as the ideographic full stop U+3002. ASCII is
      // settled by the list above, and the bound also keeps negative values for invalid bytes away
      // from ICU.
      if (step.cp >= 0x80 && u_hasBinaryProperty(step.cp, UCHAR_S_TERM))
        state = 0;
    }
  }
}

} // namespace tessik
