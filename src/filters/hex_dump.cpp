#include "filters/hex_dump.h"

#include "platform/hex_digit.h"

#include <array>
#include <cstring>

namespace tessik {

namespace {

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
    at[digit] = kUpperHexDigits[value % radix];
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

} // namespace tessik
