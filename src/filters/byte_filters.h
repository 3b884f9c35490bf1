#pragma once

// Filters that work on single bytes regardless of lines: arithmetic on every byte, and keeping or
// dropping the first or last N bytes of each input. The dumps are in hex_dump.h.

#include "engine/state_machine.h"
#include "filters/byte_table_filter.h"
#include "platform/code_page.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessik {

/// Maps every byte b through one arithmetic or bit operation with the operand k, keeping the low 8
/// bits: 0 plus, 1 minus, 2 times, 3 div, 4 mod, 5 xor, 6 and, 7 or, 8 not, 9 shift left,
/// 10 shift right, 11 rotate left, 12 rotate right; any other operation leaves the bytes as they
/// are. Shifts by 8 bits or more clear the byte, by less than 1 leave it; rotations count k
/// modulo 8. Div and mod by 0 pass the bytes unchanged and say so once per run. Holds nothing
/// across chunks.
class TMathsOperation : public TByteTableFilter {
public:
  enum Operation {
    kPlus,
    kMinus,
    kTimes,
    kDiv,
    kMod,
    kXor,
    kAnd,
    kOr,
    kNot,
    kShiftLeft,
    kShiftRight,
    kRotateLeft,
    kRotateRight,
  };

  TMathsOperation(std::unique_ptr<TFilter> next, int operation, int operand);
  bool write(std::string_view chunk) override;
  void beginRun() override;

  static constexpr std::string_view kDivisionByZero =
      "Character maths: cannot divide by 0; the text is passed on unchanged";

private:
  bool divisionByZero_ = false;
  bool reported_ = false;
};

/// Keeps (include) or drops (exclude) the first `amount` bytes of each input, line ends counted
/// like any byte. `state` counts the bytes seen, up to amount; reset by beginFile.
class TIncludeExcludeBytesFromStart : public TGenericStateMachine {
public:
  TIncludeExcludeBytesFromStart(std::unique_ptr<TFilter> next, int amount, bool include);
  bool write(std::string_view chunk) override;

private:
  int amount_;
  bool include_;
};

/// Keeps (include) or drops (exclude) the last `amount` bytes of each input. Holds the last
/// `amount` bytes seen in a ring buffer that grows with the input up to that size; with exclude
/// each byte is written as it leaves the window, with include the window is written at the end
/// of the input. beginFile empties the window.
class TIncludeExcludeBytesFromEnd : public TGenericStateMachine {
public:
  TIncludeExcludeBytesFromEnd(std::unique_ptr<TFilter> next, int amount, bool include);
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;

private:
  /// Appends `size` bytes to the window; the window must have room for them.
  void pushBack(const char* data, std::size_t size);
  /// Removes the oldest `count` bytes, appending them to `out` when it is given.
  void popFront(std::size_t count, std::string* out);

  std::size_t capacity_;
  bool include_;
  std::string ring_; // grows up to capacity_; the bytes run from start_ for count_, wrapping
  std::size_t start_ = 0;
  std::size_t count_ = 0;
  std::string buffer_;
};

} // namespace tessik
