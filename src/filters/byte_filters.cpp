#include "filters/byte_filters.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tessik {

namespace {

unsigned char applyOperation(int operation, int operand, int b) {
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
    result = k >= 8 ? 0 : k <= 0 ? b : b << k;
    break;
  case TMathsOperation::kShiftRight:
    result = k >= 8 ? 0 : k <= 0 ? b : b >> k;
    break;
  case TMathsOperation::kRotateLeft: {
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
  return static_cast<unsigned char>(result & 255);
}

ByteTable operationTable(int operation, int operand) {
  ByteTable table{};
  for (int b = 0; b < 256; ++b)
    table[b] = applyOperation(operation, operand, b);
  return table;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// What the character columns of the dumps show for each byte.
const std::array<char, 256>& shownBytes() {
  static const std::array<char, 256> shown = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c)
      table[c] = c < 32 ? '.' : static_cast<char>(c);
    return table;
  }();
  return shown;
}

// The last `count` digits of `value` in `radix` (at most 16), leading zeros included.
template <unsigned radix, int count> void putDigits(char* at, std::uint64_t value) {
  for (int digit = count - 1; digit >= 0; --digit) {
    at[digit] = kHexDigits[value % radix];
    value /= radix;
  }
}

// Hex dump layout by column c: pairs at 10 + 3c + c/4, characters at 62 + c. The offset shows in
// 8 hex digits, so it counts modulo 2^32.
struct HexLayout {
  static constexpr std::size_t kWidth = THexDump::kHexLineWidth;
  static constexpr int kBytesPerLine = THexDump::kHexBytesPerLine;
  static constexpr unsigned kRadix = 16;
  static constexpr int kOffsetDigits = 8;
  static constexpr std::size_t kDigits = 2;
  static constexpr std::size_t kCharsAt = 62;
  static constexpr std::size_t valueAt(int column) { return 10 + 3 * column + column / 4; }
};

// Decimal dump layout by column c: values at 12 + 4c + c/5, characters at 54 + c. The offset
// shows in 10 decimal digits.
struct DecimalLayout {
  static constexpr std::size_t kWidth = TDecimalDump::kDecimalLineWidth;
  static constexpr int kBytesPerLine = TDecimalDump::kDecimalBytesPerLine;
  static constexpr unsigned kRadix = 10;
  static constexpr int kOffsetDigits = 10;
  static constexpr std::size_t kDigits = 3;
  static constexpr std::size_t kCharsAt = 54;
  static constexpr std::size_t valueAt(int column) { return 12 + 4 * column + column / 5; }
};

template <class Layout> void putOffset(char* line, std::uint64_t offset) {
  putDigits<Layout::kRadix, Layout::kOffsetDigits>(line, offset);
}

// Each byte's digits in the layout's value columns.
template <class Layout> const std::array<std::array<char, Layout::kDigits>, 256>& valueTable() {
  static const std::array<std::array<char, Layout::kDigits>, 256> values = [] {
    std::array<std::array<char, Layout::kDigits>, 256> table{};
    for (int c = 0; c < 256; ++c)
      putDigits<Layout::kRadix, Layout::kDigits>(table[c].data(), static_cast<std::uint64_t>(c));
    return table;
  }();
  return values;
}

// Appends to `out` the dump lines that `chunk` completes. `dumpLine` is the line being filled,
// `column` its next column and `offset` the offset of its first byte; all three carry over.
// `kBreak` is the length of the line break (1 or 2), fixed so that whole lines keep a constant
// stride.
template <class Layout, std::size_t kBreak>
void appendDump(std::string_view chunk, std::string& dumpLine, std::int32_t& column,
                std::uint64_t& offset, std::string_view lineBreak, std::string& out) {
  const auto& values = valueTable<Layout>();
  const auto& shown = shownBytes();
  const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
  const std::size_t size = chunk.size();
  std::size_t i = 0;

  auto place = [&](unsigned char b) {
    char* line = dumpLine.data();
    if (column == 0)
      putOffset<Layout>(line, offset);
    std::memcpy(line + Layout::valueAt(column), values[b].data(), Layout::kDigits);
    line[Layout::kCharsAt + column] = shown[b];
    if (++column == Layout::kBytesPerLine) {
      out.append(dumpLine);
      out.append(lineBreak);
      dumpLine.assign(Layout::kWidth, ' ');
      column = 0;
      offset += Layout::kBytesPerLine;
    }
  };

  while (i < size && column != 0)
    place(bytes[i++]);

  // Whole lines straight into the output, without the line buffer.
  const std::size_t lines = (size - i) / Layout::kBytesPerLine;
  if (lines > 0) {
    constexpr std::size_t kStride = Layout::kWidth + kBreak;
    std::size_t at = out.size();
    out.resize(at + lines * kStride);
    char* line = out.data() + at;
    for (std::size_t n = 0; n < lines; ++n, line += kStride) {
      std::memset(line, ' ', Layout::kWidth);
      line[Layout::kWidth] = lineBreak[0];
      if constexpr (kBreak == 2)
        line[Layout::kWidth + 1] = lineBreak[1];
      putOffset<Layout>(line, offset);
      for (int c = 0; c < Layout::kBytesPerLine; ++c) {
        const unsigned char b = bytes[i + c];
        std::memcpy(line + Layout::valueAt(c), values[b].data(), Layout::kDigits);
        line[Layout::kCharsAt + c] = shown[b];
      }
      i += Layout::kBytesPerLine;
      offset += Layout::kBytesPerLine;
    }
  }

  while (i < size)
    place(bytes[i++]);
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

// --- THexDump ---

THexDump::THexDump(std::unique_ptr<TFilter> next, TTextMode mode)
    : THexDump(std::move(next), kHexLineWidth, mode) {}

THexDump::THexDump(std::unique_ptr<TFilter> next, std::size_t lineWidth, TTextMode mode)
    : TGenericStateMachine(std::move(next)), lineWidth_(lineWidth), text_(mode) {
  resetDump();
}

void THexDump::resetDump() {
  dumpLine.assign(lineWidth_, ' ');
  offset = 0;
  state = 0;
}

void THexDump::setTextFormat(const TTextFormat& format) {
  text_.follow(format);
  TGenericStateMachine::setTextFormat(format);
}

void THexDump::beginFile() {
  resetDump();
  TGenericStateMachine::beginFile();
}

bool THexDump::write(std::string_view chunk) {
  buffer_.clear();
  if (text_.lineBreak().size() == 2)
    appendDump<HexLayout, 2>(chunk, dumpLine, state, offset, text_.lineBreak(), buffer_);
  else
    appendDump<HexLayout, 1>(chunk, dumpLine, state, offset, text_.lineBreak(), buffer_);
  return writeNext(buffer_);
}

bool THexDump::endOfFile(bool interrupted) {
  // Forwarded even after a failed write: the output end must still close and clean up its file.
  const bool written = writeNext(dumpLine);
  const bool ended = TGenericStateMachine::endOfFile(interrupted);
  return written && ended;
}

// --- TDecimalDump ---

TDecimalDump::TDecimalDump(std::unique_ptr<TFilter> next, TTextMode mode)
    : THexDump(std::move(next), kDecimalLineWidth, mode) {}

bool TDecimalDump::write(std::string_view chunk) {
  buffer_.clear();
  if (text_.lineBreak().size() == 2)
    appendDump<DecimalLayout, 2>(chunk, dumpLine, state, offset, text_.lineBreak(), buffer_);
  else
    appendDump<DecimalLayout, 1>(chunk, dumpLine, state, offset, text_.lineBreak(), buffer_);
  return writeNext(buffer_);
}

// --- TIncludeExcludeBytesFromStart ---

TIncludeExcludeBytesFromStart::TIncludeExcludeBytesFromStart(std::unique_ptr<TFilter> next,
                                                             int amount, bool include)
    : TGenericStateMachine(std::move(next)), amount_(amount), include_(include) {}

bool TIncludeExcludeBytesFromStart::write(std::string_view chunk) {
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
    const std::size_t needed = start_ + count_ + size;
    if (needed > ring_.size())
      ring_.resize(std::min(capacity_, std::max(needed, 2 * ring_.size())));
  }
  const std::size_t ringSize = ring_.size();
  std::size_t end = start_ + count_;
  if (end >= ringSize)
    end -= ringSize;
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
  const bool forwarded = TGenericStateMachine::endOfFile(interrupted);
  return written && forwarded;
}

} // namespace tessik
