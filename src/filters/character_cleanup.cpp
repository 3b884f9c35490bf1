#include "filters/character_cleanup.h"

#include <array>
#include <cstring>

namespace tessik {

namespace {

constexpr int kText = 0;
constexpr int kAfterEscape = 1;
constexpr int kInSequence = 2;

constexpr char kEscape = 27;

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
    out[length] = c;
    length += kept[static_cast<unsigned char>(c)];
  }
  buffer_.resize(length);
  return writeNext(buffer_);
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
    const char wanted = state == 0 ? '<' : '>';
    const void* found = std::memchr(chunk.data() + i, wanted, chunk.size() - i);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
              : chunk.size();
    if (state == 0)
      buffer_.append(chunk.data() + i, end - i);
    if (!found)
      break;
    state = 1 - state;
    i = end + 1;
  }
  return writeNext(buffer_);
}

TTextToWordList::TTextToWordList(std::unique_ptr<TFilter> next)
    : TGenericStateMachine(std::move(next)) {}

bool TTextToWordList::write(std::string_view chunk) {
  const CharClasses& classes = charClasses();
  buffer_.clear();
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
      buffer_ += "\r\n";
      state = 0;
    }
  }
  return writeNext(buffer_);
}

} // namespace tessik
