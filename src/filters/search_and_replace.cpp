#include "filters/search_and_replace.h"

#include "engine/byte_scan.h"
#include "engine/char_classes.h"

#include <cstdint>
#include <cstring>

namespace tessik {

namespace {

// Heads of dropped bytes worth compacting away before the held bytes are moved down.
constexpr std::size_t kCompactAfter = 64;

} // namespace

TSearchAndReplace::TSearchAndReplace(std::unique_ptr<TFilter> next, std::string_view searchText,
                                     std::string_view replaceText, bool matchCase,
                                     bool wholeWordsOnly)
    : TGenericStateMachine(std::move(next)),
      searchText(matchCase ? std::string(searchText) : ansiCodePage().upperCase(searchText)),
      replaceText(replaceText), matchCase(matchCase), wholeWordsOnly(wholeWordsOnly) {
  // Folding the input by table and the search text once, in the constructor, makes each comparison
  // a single lookup whether or not case counts.
  for (int c = 0; c < 256; ++c)
    fold_[c] = matchCase ? static_cast<unsigned char>(c) : ansiCodePage().upperOf(c);
  if (this->searchText.empty())
    return;
  const unsigned char first = static_cast<unsigned char>(this->searchText[0]);
  for (int c = 0; c < 256; ++c) {
    if (fold_[c] != first)
      continue;
    // The count goes on past the two stored bytes; a count above two tells findCandidate that the
    // array is incomplete and the table must be used.
    if (candidateCount_ < 2)
      candidates_[candidateCount_] = static_cast<char>(c);
    ++candidateCount_;
  }
  // For aab the run is 2, for abac it is 1.
  while (leadingRun_ < this->searchText.size() &&
         this->searchText[leadingRun_] == this->searchText[0])
    ++leadingRun_;
}

// Resetting previousChar keeps the last byte of one file from deciding whether a word may start at
// the beginning of the next.
void TSearchAndReplace::beginFile() {
  heldBuffer_.clear();
  heldStart_ = 0;
  previousChar = 0;
  TGenericStateMachine::beginFile();
}

// Returns end when there is no candidate, which lets the callers copy everything before the result
// in one append.
const char* TSearchAndReplace::findCandidate(const char* p, const char* end) const {
  if (candidateCount_ == 1) {
    const void* found = std::memchr(p, candidates_[0], static_cast<std::size_t>(end - p));
    return found ? static_cast<const char*>(found) : end;
  }
  if (candidateCount_ == 2)
    return findEither(p, end, candidates_[0], candidates_[1]);
  const unsigned char first = static_cast<unsigned char>(searchText[0]);
  while (p < end && fold_[static_cast<unsigned char>(*p)] != first)
    ++p;
  return p;
}

// Buffer and state must change together: heldBuffer_.size() - heldStart_ equals state throughout.
void TSearchAndReplace::accept(char c) {
  heldBuffer_.push_back(c);
  ++state;
}

void TSearchAndReplace::complete() {
  output_ += replaceText;
  heldBuffer_.clear();
  heldStart_ = 0;
  state = 0;
}

void TSearchAndReplace::flushHeld() {
  output_.append(heldBuffer_, heldStart_);
  heldBuffer_.clear();
  heldStart_ = 0;
  state = 0;
}

// Searching aab in "aaab", the third a mismatches with two bytes held; one a is written, one stays
// held, and the same input byte then fits at position 1. For abac with aba held, 3 exceeds the
// leading run of 1, so all three are written out.
void TSearchAndReplace::shift() {
  const char first = heldBuffer_[heldStart_];
  // A candidate one byte later would follow a word character and so could not be a whole word.
  if (wholeWordsOnly && charClasses().isWordChar(static_cast<unsigned char>(first))) {
    flushHeld();
    return;
  }
  // The held bytes fold to the start of searchText, so what is left after dropping the first one
  // is again a start of searchText exactly when that start is one byte repeated.
  const bool keepRest = static_cast<std::size_t>(state) <= leadingRun_;
  output_.push_back(first);
  ++heldStart_;
  --state;
  if (!keepRest || state == 0) {
    flushHeld();
    return;
  }
  // Compacting only when the dropped head is at least as long as the rest means no more bytes are
  // moved than were dropped, which keeps the cost per byte constant.
  if (heldStart_ >= kCompactAfter && heldStart_ >= heldBuffer_.size() - heldStart_) {
    heldBuffer_.erase(0, heldStart_);
    heldStart_ = 0;
  }
}

template <bool kWholeWords> void TSearchAndReplace::scan(std::string_view chunk) {
  const CharClasses& classes = charClasses();
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  const std::size_t length = searchText.size();
  while (p < end) {
    if (state == 0) {
      const char* candidate = findCandidate(p, end);
      output_.append(p, candidate);
      if (kWholeWords && candidate > p)
        previousChar = fold_[static_cast<unsigned char>(candidate[-1])];
      p = candidate;
      if (p == end)
        break;
      if (kWholeWords && classes.isWordChar(previousChar)) {
        // Inside a word no whole word starts.
        previousChar = fold_[static_cast<unsigned char>(*p)];
        output_.push_back(*p++);
        continue;
      }
    } else if (kWholeWords && static_cast<std::size_t>(state) == length) {
      // The byte after the word settles it, and is looked at again: it may start the next one.
      if (classes.isWordChar(fold_[static_cast<unsigned char>(*p)]))
        shift();
      else
        complete();
      continue;
    } else if (fold_[static_cast<unsigned char>(*p)] !=
               static_cast<unsigned char>(searchText[static_cast<std::size_t>(state)])) {
      shift();
      continue;
    }
    if constexpr (kWholeWords)
      previousChar = fold_[static_cast<unsigned char>(*p)];
    accept(*p++);
    if (!kWholeWords && static_cast<std::size_t>(state) == length)
      complete();
  }
}

bool TSearchAndReplace::write(std::string_view chunk) {
  if (searchText.empty())
    return writeNext(chunk);
  output_.clear();
  if (wholeWordsOnly)
    scan<true>(chunk);
  else
    scan<false>(chunk);
  return writeNext(output_);
}

bool TSearchAndReplace::endOfFile(bool interrupted) {
  output_.clear();
  if (wholeWordsOnly && state > 0 && static_cast<std::size_t>(state) == searchText.size())
    complete();
  else
    flushHeld();
  // The output has to go out before the base class ends the file. Both calls run even if the first
  // one fails, and either failure is reported.
  const bool written = writeNext(output_);
  const bool closed = TGenericStateMachine::endOfFile(interrupted);
  return written && closed;
}

} // namespace tessik
