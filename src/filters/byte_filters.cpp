/*
 * Bytes are changed by their value or kept by their position. The arithmetic filter works out all
 * 256 results when it is made, so its write just looks them up. Of the two filters that count
 * bytes, the one for the start needs no more than a counter in `state`; the one for the end can't
 * tell which bytes are last until the input is over, so it delays the latest ones in a ring,
 * filled by pushBack and drained by popFront.
 */
#include "filters/byte_filters.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tessik {

namespace {

unsigned char applyOperation(int operation, int operand, int b) {
  // 64 bits hold every result: 255 times the largest int does not overflow.
  const long long k = operand;
  long long result = b;
  switch (operation) {
  case TMathsOperation::kPlus:
    result = b + k;
    break;
  case TMathsOperation::kMinus:
    result = b - k;
    break;
  case TMathsOperation::kTimes:
    result = b * k;
    break;
  case TMathsOperation::kDiv:
    result = k == 0 ? b : b / k;
    break;
  case TMathsOperation::kMod:
    result = k == 0 ? b : b % k;
    break;
  case TMathsOperation::kXor:
    result = b ^ k;
    break;
  case TMathsOperation::kAnd:
    result = b & k;
    break;
  case TMathsOperation::kOr:
    result = b | k;
    break;
  case TMathsOperation::kNot:
    result = b ^ 255;
    break;
  case TMathsOperation::kShiftLeft:
    // C++ leaves shifts by a negative or too large count undefined, so k is tested before it is
    // used.
    result = k >= 8 ? 0 : k <= 0 ? b : b << k;
    break;
  case TMathsOperation::kShiftRight:
    result = k >= 8 ? 0 : k <= 0 ? b : b >> k;
    break;
  case TMathsOperation::kRotateLeft: {
    // b = 129 and k = 1 give 2 | 1 = 3. With 0 bits the second part is b >> 8, which is 0, so b
    // stays; k = -1 becomes 7, a turn by 1 the other way.
    const int bits = static_cast<int>(k & 7);
    result = ((b << bits) & 255) | (b >> (8 - bits));
    break;
  }
  case TMathsOperation::kRotateRight: {
    const int bits = static_cast<int>(k & 7);
    result = (b >> bits) | ((b << (8 - bits)) & 255);
    break;
  }
  default:
    break;
  }
  // A result outside the byte range wraps: 3 minus 5 is -2 and becomes 254.
  return static_cast<unsigned char>(result & 255);
}

ByteTable operationTable(int operation, int operand) {
  ByteTable table{};
  for (int b = 0; b < 256; ++b)
    table[b] = applyOperation(operation, operand, b);
  return table;
}

} // namespace

// --- TMathsOperation ---

TMathsOperation::TMathsOperation(std::unique_ptr<TFilter> next, int operation, int operand)
    : TByteTableFilter(std::move(next), operationTable(operation, operand)),
      divisionByZero_((operation == kDiv || operation == kMod) && operand == 0) {}

void TMathsOperation::beginRun() {
  reported_ = false;
  TByteTableFilter::beginRun();
}

bool TMathsOperation::write(std::string_view chunk) {
  if (divisionByZero_ && !reported_) {
    reported_ = true;
    reportError(kDivisionByZero);
  }
  return TByteTableFilter::write(chunk);
}

// --- TIncludeExcludeBytesFromStart ---

TIncludeExcludeBytesFromStart::TIncludeExcludeBytesFromStart(std::unique_ptr<TFilter> next,
                                                             int amount, bool include)
    : TGenericStateMachine(std::move(next)), amount_(amount), include_(include) {}

bool TIncludeExcludeBytesFromStart::write(std::string_view chunk) {
  // state stops at amount_, so long input can't overflow it, and a negative amount counts as 0.
  // With amount 5 and chunks of 3 and 4 bytes, counted is 3 and then 2.
  const std::size_t remaining = amount_ > state ? static_cast<std::size_t>(amount_ - state) : 0;
  const std::size_t counted = std::min(remaining, chunk.size());
  state += static_cast<std::int32_t>(counted);
  return writeNext(include_ ? chunk.substr(0, counted) : chunk.substr(counted));
}

// --- TIncludeExcludeBytesFromEnd ---

TIncludeExcludeBytesFromEnd::TIncludeExcludeBytesFromEnd(std::unique_ptr<TFilter> next, int amount,
                                                         bool include)
    : TGenericStateMachine(std::move(next)),
      capacity_(amount > 0 ? static_cast<std::size_t>(amount) : 0), include_(include) {}

void TIncludeExcludeBytesFromEnd::beginFile() {
  start_ = 0;
  count_ = 0;
  TGenericStateMachine::beginFile();
}

void TIncludeExcludeBytesFromEnd::pushBack(const char* data, std::size_t size) {
  if (size == 0)
    return;
  // Until it reaches its full size the ring holds its bytes in one piece, so it may grow freely;
  // only a full ring wraps.
  if (ring_.size() < capacity_) {
    // The caller has made count_ + size fit capacity_, so if start_ pushes needed beyond that, the
    // ring grows to its full size and the new bytes wrap.
    const std::size_t needed = start_ + count_ + size;
    if (needed > ring_.size())
      ring_.resize(std::min(capacity_, std::max(needed, 2 * ring_.size())));
  }
  const std::size_t ringSize = ring_.size();
  std::size_t end = start_ + count_;
  if (end >= ringSize)
    end -= ringSize;
  // In a ring of 10 with start_ 3 and count_ 3, 7 bytes go in as 4 at place 6 and 3 at place 0.
  const std::size_t first = std::min(size, ringSize - end);
  std::memcpy(ring_.data() + end, data, first);
  std::memcpy(ring_.data(), data + first, size - first);
  count_ += size;
}

void TIncludeExcludeBytesFromEnd::popFront(std::size_t count, std::string* out) {
  if (count == 0)
    return;
  const std::size_t ringSize = ring_.size();
  if (out) {
    const std::size_t first = std::min(count, ringSize - start_);
    out->append(ring_.data() + start_, first);
    out->append(ring_.data(), count - first);
  }
  start_ += count;
  if (start_ >= ringSize)
    start_ -= ringSize;
  count_ -= count;
  if (count_ == 0)
    start_ = 0;
}

bool TIncludeExcludeBytesFromEnd::write(std::string_view chunk) {
  if (capacity_ == 0)
    return writeNext(include_ ? std::string_view() : chunk);
  if (count_ + chunk.size() <= capacity_) {
    pushBack(chunk.data(), chunk.size());
    return writeNext({});
  }
  // The bytes that leave the window: its oldest ones first, then the start of the chunk.
  const std::size_t leaving = count_ + chunk.size() - capacity_;
  // With capacity_ 4, "abcd" held and "efghij" coming in, 6 bytes leave: 4 from the window and 2
  // from the chunk, and "ghij" stays. The old bytes have to go before pushBack, which needs their
  // room.
  const std::size_t fromWindow = std::min(leaving, count_);
  const std::size_t fromChunk = leaving - fromWindow;
  buffer_.clear();
  popFront(fromWindow, include_ ? nullptr : &buffer_);
  if (!include_)
    buffer_.append(chunk.data(), fromChunk);
  pushBack(chunk.data() + fromChunk, chunk.size() - fromChunk);
  return writeNext(buffer_);
}

bool TIncludeExcludeBytesFromEnd::endOfFile(bool interrupted) {
  bool written = true;
  if (include_) {
    buffer_.clear();
    popFront(count_, &buffer_);
    written = writeNext(buffer_);
  }
  // The end is passed on after the window's bytes, and also when writing them failed.
  const bool forwarded = TGenericStateMachine::endOfFile(interrupted);
  return written && forwarded;
}

} // namespace tessik
