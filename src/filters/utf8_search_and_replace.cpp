/*
 * Search and replace on UTF-8 text by comparing folded characters with a folded pattern.
 * Characters that match so far are held back: heldBytes_ keeps their original bytes, held_ the
 * byte and folded length of each, and matched_ the sum of the folded lengths. A finished match is
 * replaced by complete, a broken one is given up in part or whole by shift, and finishUtf8 settles
 * what is left at the end. The three held fields must change together.
 */
#include "filters/utf8_search_and_replace.h"

#include "engine/utf8.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace tessik {

TUtf8SearchAndReplace::TUtf8SearchAndReplace(std::unique_ptr<TFilter> next, TTextMode mode,
                                             std::string_view searchText,
                                             std::string_view replaceText, bool matchCase,
                                             bool wholeWordsOnly)
    : TTextModeFilter(std::move(next), mode, TUtf8Carry::Boundary::Character, searchText,
                      replaceText, matchCase, wholeWordsOnly),
      replace_(replaceText), matchCase_(matchCase), wholeWords_(wholeWordsOnly) {
  for (std::size_t i = 0; i < searchText.size();) {
    const utf8::Step step = utf8::decode(searchText, i);
    // An invalid byte of the search text matches that byte: it is kept as a value no
    // character has.
    if (step.cp < 0)
      pattern_.push_back(
          static_cast<char32_t>(0x110000 + static_cast<unsigned char>(searchText[i])));
    else
      fold(step.cp, pattern_);
    i += step.length;
  }
  // Counts how often the first pattern character repeats at the start: 2 for "aab", 1 for "ab".
  // The size test comes first, so an empty pattern is never indexed.
  while (leadingRun_ < pattern_.size() && pattern_[leadingRun_] == pattern_[0])
    ++leadingRun_;
}

char32_t TUtf8SearchAndReplace::foldedAscii(unsigned char c) const {
  return static_cast<char32_t>(matchCase_ || c < 'A' || c > 'Z' ? c : c + 32);
}

void TUtf8SearchAndReplace::fold(std::int32_t cp, std::u32string& out) const {
  if (matchCase_ || cp < 0x80) {
    out.push_back(foldedAscii(static_cast<unsigned char>(cp)));
    return;
  }
  // Folding can lengthen a character: when case is ignored, ß becomes "ss" and so matches a search
  // for "SS" on its own. That is why held_ records folded lengths apart from byte counts.
  UChar source[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(source, length, cp);
  UChar folded[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t size = u_strFoldCase(folded, 8, source, length, U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status) || size > 8) {
    out.push_back(static_cast<char32_t>(cp));
    return;
  }
  for (int32_t i = 0; i < size;) {
    UChar32 c;
    U16_NEXT(folded, i, size, c);
    out.push_back(static_cast<char32_t>(c));
  }
}

// A match must not run from one input into the next, and -1 stands for no character before the
// first one.
void TUtf8SearchAndReplace::beginFile() {
  heldBytes_.clear();
  held_.clear();
  matched_ = 0;
  previous_ = -1;
  TTextModeFilter::beginFile();
}

void TUtf8SearchAndReplace::flushHeld(std::string& out) {
  out += heldBytes_;
  heldBytes_.clear();
  held_.clear();
  matched_ = 0;
}

void TUtf8SearchAndReplace::complete(std::string& out) {
  out += replace_;
  heldBytes_.clear();
  held_.clear();
  matched_ = 0;
}

// As the design's search: the held characters fold to the start of the pattern, so what is left
// after dropping the first one is again a start of it exactly when that start is one character
// repeated.
void TUtf8SearchAndReplace::shift(std::string& out) {
  const Held first = held_.front();
  // When whole words are wanted and the dropped character is a word character, nothing behind it
  // could begin a word, so everything held is written.
  if (wholeWords_) {
    const utf8::Step step = utf8::decode(heldBytes_, 0);
    if (utf8::isWordChar(step.cp)) {
      flushHeld(out);
      return;
    }
  }
  // Searching "aab" in "aaab", the third a breaks a match of length 2. As 2 is within the leading
  // run, one a is written, the other stays held, and the third is tried again and fits. This must
  // be computed before matched_ is reduced.
  const bool keepRest = matched_ <= leadingRun_;
  out.append(heldBytes_, 0, first.bytes);
  heldBytes_.erase(0, first.bytes);
  held_.erase(held_.begin());
  matched_ -= first.folded;
  if (!keepRest || held_.empty())
    flushHeld(out);
}

void TUtf8SearchAndReplace::convertUtf8(std::string_view text, std::string& out) {
  if (pattern_.empty()) {
    out += text;
    return;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    // Nothing is held at this point, so writing directly to `out` keeps the order of the text.
    if (matched_ == 0) {
      // ASCII that cannot start a match goes out in one piece, without decoding or folding.
      std::size_t end = i;
      while (end < text.size()) {
        const auto c = static_cast<unsigned char>(text[end]);
        if (c >= 0x80 || foldedAscii(c) == pattern_[0])
          break;
        ++end;
      }
      if (end > i) {
        out.append(text, i, end - i);
        // The skipped run still has to leave its last character here, or the whole-word test would
        // look at an older one.
        previous_ = static_cast<unsigned char>(text[end - 1]);
        i = end;
        continue;
      }
    }
    const utf8::Step step = utf8::decode(text, i);
    const std::string_view bytes = text.substr(i, step.length);
    folded_.clear();
    if (step.cp < 0)
      folded_.push_back(static_cast<char32_t>(0x110000 + static_cast<unsigned char>(text[i])));
    else
      fold(step.cp, folded_);

    // A full match is held until the next character shows whether the word ends there. Searching
    // "cat", the s of "cats" rejects it and a blank accepts it.
    if (wholeWords_ && matched_ > 0 && matched_ == pattern_.size()) {
      if (utf8::isWordChar(step.cp))
        shift(out);
      else
        complete(out); // the character after the word is looked at again: it may start the next
      continue;
    }
    const bool fits = pattern_.compare(matched_, folded_.size(), folded_) == 0 &&
                      matched_ + folded_.size() <= pattern_.size();
    if (matched_ > 0 && !fits) {
      // The current character is not consumed, but each shift lowers matched_, so it is tried
      // again until it fits or nothing is held.
      shift(out);
      continue;
    }
    i += step.length;
    // Must be worked out before previous_ is overwritten. It matters only for the first character
    // of a match, which may not follow a word character.
    const bool wordBefore = wholeWords_ && matched_ == 0 && utf8::isWordChar(previous_);
    previous_ = step.cp;
    if (!fits || wordBefore) {
      out += bytes;
      continue;
    }
    heldBytes_ += bytes;
    held_.push_back({bytes.size(), folded_.size()});
    matched_ += folded_.size();
    if (!wholeWords_ && matched_ == pattern_.size())
      complete(out);
  }
}

// The end of the input also ends a word, so a full match still waiting is replaced. An unfinished
// one is written as it was read.
void TUtf8SearchAndReplace::finishUtf8(std::string& out) {
  if (wholeWords_ && matched_ > 0 && matched_ == pattern_.size())
    complete(out);
  else
    flushHeld(out);
}

} // namespace tessik
