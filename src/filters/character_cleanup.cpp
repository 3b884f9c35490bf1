/*
 * The binary filters judge each character alone. The others are state machines whose `state` tells
 * whether the next byte is text or part of something to drop; as it outlives write, a chunk may
 * cut an escape sequence, tag or word anywhere. The word list also needs a carry in UTF-8 text to
 * keep characters whole, and deals with its remainder at endOfFile.
 */
#include "filters/character_cleanup.h"

#include "engine/utf8.h"

#include <array>
#include <cstring>

namespace tessik {

namespace {

constexpr int kText = 0;
constexpr int kAfterEscape = 1;
constexpr int kInSequence = 2;

constexpr char kEscape = 27;

// Built at the first call and shared by both binary filters, so the ASCII characters they keep
// can't drift apart.
const std::array<bool, 256>& keptByRemoveBinary() {
  static const std::array<bool, 256> kept = [] {
    std::array<bool, 256> table{};
    for (int c = 32; c <= 126; ++c)
      table[c] = true;
    table['\n'] = table['\r'] = true;
    return table;
  }();
  return kept;
}

const std::array<bool, 256>& sequenceTerminators() {
  static const std::array<bool, 256> terminators = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("ABCDHJKRfhlmpsu"))
      table[c] = true;
    return table;
  }();
  return terminators;
}

} // namespace

TRemoveBinary::TRemoveBinary(std::unique_ptr<TFilter> next) : TFilter(std::move(next)) {}

bool TRemoveBinary::write(std::string_view chunk) {
  const auto& kept = keptByRemoveBinary();
  buffer_.resize(chunk.size());
  char* out = buffer_.data();
  std::size_t length = 0;
  for (char c : chunk) {
    // Every byte is stored, but length moves on only for a kept one, so a dropped byte is
    // overwritten by the next: in a, tab, b the b lands on the tab.
    out[length] = c;
    length += kept[static_cast<unsigned char>(c)];
  }
  buffer_.resize(length);
  return writeNext(buffer_);
}

TUtf8RemoveBinary::TUtf8RemoveBinary(std::unique_ptr<TFilter> next, TTextMode mode)
    : TTextModeFilter(std::move(next), mode, TUtf8Carry::Boundary::Character) {}

void TUtf8RemoveBinary::convertUtf8(std::string_view text, std::string& out) {
  const auto& kept = keptByRemoveBinary();
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (kept[c])
        out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const utf8::Step step = utf8::decode(text, i);
    // The bytes are copied as they came, not encoded again: C3 A9 decodes to U+00E9 and both go
    // out.
    if (step.cp >= 0xA0)
      out.append(text.substr(i, step.length));
    i += step.length;
  }
}

TRemoveANSIcolour::TRemoveANSIcolour(std::unique_ptr<TFilter> next)
    : TGenericStateMachine(std::move(next)) {}

bool TRemoveANSIcolour::write(std::string_view chunk) {
  const auto& terminators = sequenceTerminators();
  buffer_.clear();
  std::size_t i = 0;
  while (i < chunk.size()) {
    switch (state) {
    case kText: {
      const void* found = std::memchr(chunk.data() + i, kEscape, chunk.size() - i);
      const std::size_t end =
          found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
                : chunk.size();
      buffer_.append(chunk.data() + i, end - i);
      i = end;
      if (found) {
        state = kAfterEscape;
        ++i;
      }
      break;
    }
    case kAfterEscape:
      if (chunk[i] == '[') {
        state = kInSequence;
      } else {
        // The ESC stays dropped; this byte is text again, even a second ESC.
        state = kText;
        buffer_ += chunk[i];
      }
      ++i;
      break;
    case kInSequence:
      // In ESC [ 3 1 m the digits are dropped, and m, dropped as well, ends the sequence.
      if (terminators[static_cast<unsigned char>(chunk[i])])
        state = kText;
      ++i;
      break;
    }
  }
  return writeNext(buffer_);
}

TRemoveHTML::TRemoveHTML(std::unique_ptr<TFilter> next) : TGenericStateMachine(std::move(next)) {}

bool TRemoveHTML::write(std::string_view chunk) {
  buffer_.clear();
  std::size_t i = 0;
  while (i < chunk.size()) {
    // One search serves both states, so a '>' in text stays and a '<' inside a tag means nothing.
    // "a<b>c" gives a, skips to the '>' and gives c.
    const char wanted = state == 0 ? '<' : '>';
    const void* found = std::memchr(chunk.data() + i, wanted, chunk.size() - i);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
              : chunk.size();
    if (state == 0)
      buffer_.append(chunk.data() + i, end - i);
    // state is left as it is, so the next chunk goes on with the same search.
    if (!found)
      break;
    state = 1 - state;
    i = end + 1;
  }
  return writeNext(buffer_);
}

TTextToWordList::TTextToWordList(std::unique_ptr<TFilter> next, TTextMode mode)
    : TGenericStateMachine(std::move(next)), text_(mode) {}

void TTextToWordList::beginFile() {
  carry_.clear();
  TGenericStateMachine::beginFile();
}

void TTextToWordList::writeUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::decode(text, i);
    const std::string_view bytes = text.substr(i, step.length);
    i += step.length;
    if (state == 0) {
      if (utf8::isLetter(step.cp)) {
        buffer_ += bytes;
        state = 1;
      }
    } else if (utf8::isWordChar(step.cp) || step.cp == '-') {
      buffer_ += bytes;
    } else {
      // The first character after a word writes the break; further ones find state 0 and write
      // nothing. "well-known, 2x" gives well-known, a break at the comma, and x.
      buffer_ += text_.lineBreak();
      state = 0;
    }
  }
}

bool TTextToWordList::endOfFile(bool interrupted) {
  if (text_.utf8()) {
    buffer_.clear();
    // A character cut off by the end of the input is still in carry_ and has to go through before
    // the end is passed on.
    writeUtf8(carry_.rest());
    writeNext(buffer_);
  }
  return TGenericStateMachine::endOfFile(interrupted);
}

bool TTextToWordList::write(std::string_view chunk) {
  const CharClasses& classes = charClasses();
  buffer_.clear();
  if (text_.utf8()) {
    writeUtf8(carry_.take(chunk));
    return writeNext(buffer_);
  }
  // The same rules as in writeUtf8, with bytes for characters; a change to one belongs in the
  // other too.
  for (char ch : chunk) {
    const auto c = static_cast<unsigned char>(ch);
    if (state == 0) {
      if (classes.isLetter(c)) {
        buffer_ += ch;
        state = 1;
      }
    } else if (classes.isWordChar(c) || c == '-') {
      buffer_ += ch;
    } else {
      buffer_ += text_.lineBreak();
      state = 0;
    }
  }
  return writeNext(buffer_);
}

} // namespace tessik
