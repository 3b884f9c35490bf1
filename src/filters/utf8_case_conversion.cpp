/*
 * Case conversion of UTF-8 text for the filters whose Windows text is handled by their design base
 * class. TTextModeFilter hands convertUtf8 a run of whole characters, which is mapped through
 * caseMap_ and appended to the output. Filters whose result depends on neighbouring letters ask
 * for cuts at blanks, while those that treat each character alone ask only for whole characters.
 * Title and sentence case also keep their position in `state` from one call to the next.
 */
#include "filters/utf8_case_conversion.h"

#include "engine/utf8.h"
#include "platform/random.h"

#include <unicode/uchar.h>

namespace tessik {

namespace {

using Boundary = TUtf8Carry::Boundary;

// The capital Σ has two lower-case forms, σ inside a word and ς at its end. Mapping a single
// character cannot tell which one is due, so toggle case has to decide it here.
constexpr std::int32_t kCapitalSigma = 0x3A3;
constexpr std::int32_t kFinalSigma = 0x3C2;

// The straight and the typographic apostrophe. Both keep "don't" a single word, so that its t is
// not capitalised.
bool isApostrophe(std::int32_t cp) {
  return cp == '\'' || cp == 0x2019;
}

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
    : TTextModeFilter(std::move(next), mode, Boundary::Space), caseMap_(std::move(locale)) {}

// Copies what lies between words and handles each word as one range. "don't STOP" gives the ranges
// "don't " and "STOP", written as "Don't " and "Stop". The second one meets no ending character,
// so `state` stays 1 and the next call goes on in lower case.
void TUtf8TitleCase::convertUtf8(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const utf8::Step step = utf8::decode(text, i);
    if (state == 0 && !utf8::isLetter(step.cp)) {
      out.append(text.substr(i, step.length));
      i += step.length;
      continue;
    }
    // A word: from its first letter (or from the chunk start, inside a word) through its end and
    // the character that ends it, which is lowered too.
    const std::size_t start = i;
    // Must be read before `state` is set to 1 below, or no word would get its title-case letter.
    const bool first = state == 0;
    std::size_t end = i + step.length;
    state = 1;
    while (end < text.size()) {
      const utf8::Step next = utf8::decode(text, end);
      end += next.length;
      if (!utf8::isWordChar(next.cp) && !isApostrophe(next.cp)) {
        state = 0;
        break;
      }
    }
    if (!first) {
      caseMap_.appendLower(out, text.substr(start, end - start));
    } else {
      // The word is lowered whole, so that a final sigma sees the letters before it; the lowered
      // first letter is then replaced by its title case.
      const std::string_view firstBytes = text.substr(start, step.length);
      // This first pass only measures how many bytes the lowered first letter takes, which can
      // differ from its source. Outside Turkish and Azeri, İ has 2 bytes but lowers to i plus a
      // combining dot, 3 bytes, so 3 must be dropped from the lowered word.
      lowered_.clear();
      caseMap_.appendLower(lowered_, step.cp, firstBytes);
      const std::size_t firstLength = lowered_.size();
      lowered_.clear();
      caseMap_.appendLower(lowered_, text.substr(start, end - start));
      caseMap_.appendTitle(out, step.cp, firstBytes);
      // Without this test, substr would throw if the lowered word came out shorter than its
      // measured first letter.
      if (lowered_.size() >= firstLength)
        out.append(std::string_view(lowered_).substr(firstLength));
    }
    i = end;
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
