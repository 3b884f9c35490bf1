#pragma once

#include "engine/state_machine.h"
#include "platform/code_page.h"

#include <array>
#include <string>
#include <string_view>

namespace tessik {

/// Replaces each occurrence of `searchText` by `replaceText` (written as it is, never searched
/// again), with or without regard to case (the code page's casing) and, on request, only where
/// the occurrence stands between non-word characters or the ends of the input. The byte that
/// settles a whole word may itself start the next one, so '-' in '--' is replaced twice.
///
/// After a mismatch only the candidate one byte later is tried: an occurrence that starts two or
/// more bytes into an abandoned candidate is not found ('abac' in 'ababac'). Every byte is settled
/// in constant time, however long the search text.
///
/// Holds the bytes of a candidate occurrence (`held`, `state` of them) across chunks; beginFile
/// forgets them, endOfFile writes them (or the replacement, for a whole word waiting at the end).
class TSearchAndReplace : public TGenericStateMachine {
public:
  /// `searchText` must not be empty.
  TSearchAndReplace(std::unique_ptr<TFilter> next, std::string_view searchText,
                    std::string_view replaceText, bool matchCase, bool wholeWordsOnly);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;

private:
  /// Settles the bytes of `chunk` into output_, one candidate occurrence at a time; a whole word
  /// also needs a non-word byte before and after it.
  template <bool kWholeWords> void scan(std::string_view chunk);
  void accept(char c);
  void complete();
  void shift();
  void flushHeld();
  /// Position of the first byte in [p, end) that folds to the first byte of searchText.
  const char* findCandidate(const char* p, const char* end) const;

  std::string searchText;
  std::string replaceText;
  bool matchCase;
  bool wholeWordsOnly;
  unsigned char previousChar = 0;

  ByteTable fold_;
  /// Bytes that fold to searchText[0]; the first one or two of them for a fast scan.
  int candidateCount_ = 0;
  std::array<char, 2> candidates_{};
  /// searchText's leading run of one repeated byte: a mismatch at `state` <= this keeps all but
  /// the first held byte as the new candidate, any other mismatch abandons the candidate.
  std::size_t leadingRun_ = 0;

  /// The held bytes are heldBuffer_[heldStart_, end); dropping the first one is O(1).
  std::string heldBuffer_;
  std::size_t heldStart_ = 0;
  std::string output_;
};

} // namespace tessik
