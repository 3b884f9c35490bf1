#include "filters/hex_http_rot13.h"

#include "engine/output_room.h"
#include "platform/code_page.h"
#include "platform/hex_digit.h"

#include <array>

namespace tessik {

namespace {

// Two digits per byte make 38 bytes a line, the divisor in TEncodeHex::write.
constexpr int kHexLineDigits = 76;

// Value of a hexadecimal digit, or -1.
struct HexValues {
  std::array<signed char, 256> value{};
  HexValues() {
    value.fill(-1);
    for (int i = 0; i < 16; ++i) {
      value[static_cast<unsigned char>(kUpperHexDigits[i])] = static_cast<signed char>(i);
      value[static_cast<unsigned char>(kLowerHexDigits[i])] = static_cast<signed char>(i);
    }
  }
};
const HexValues kHex;

// Bytes that form encoding leaves as they are.
struct HttpPlain {
  std::array<bool, 256> plain{};
  HttpPlain() {
    for (unsigned char c : std::string_view("*-.@_"))
      plain[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
      plain[c] = true;
    for (int c = 'a'; c <= 'z'; ++c)
      plain[c] = true;
  }
};
const HttpPlain kHttp;

// The ASCII letters rotated by 13 places.
ByteTable rot13Table() {
  // Every byte first maps to itself, so only the letters change. N has index 13, and (13 + 13) %
  // 26 = 0 gives A; A gives N, so a second pass restores the text.
  ByteTable table{};
  for (int c = 0; c < 256; ++c)
    table[c] = static_cast<unsigned char>(c);
  for (int i = 0; i < 26; ++i) {
    table['A' + i] = static_cast<unsigned char>('A' + (i + 13) % 26);
    table['a' + i] = static_cast<unsigned char>('a' + (i + 13) % 26);
  }
  return table;
}

std::string invalidHexDigit(char c) {
  return std::string("Invalid hex digit '") + c + "'";
}

// TDecodeHex's `state`: between pairs, just after a CR (an LF next is its pair), or holding the
// first digit of a pair.
enum THexDecodeState : std::int32_t { kBetweenPairs = 0, kAfterCR = 1, kFirstDigitHeld = 2 };

// THTTPDecode's `state`: plain text, just after a '%', or holding the first digit after it.
enum THTTPDecodeState : std::int32_t { kPlainText = 0, kAfterPercent = 1, kEscapeDigitHeld = 2 };

} // namespace

bool isHexDigit(char c) {
  // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
  return kHex.value[static_cast<unsigned char>(c)] >= 0;
}

// A character that is no hex digit counts as 0, so callers check first if that matters. Only the
// low eight bits survive: 1FF gives 255, and no digits give 0.
unsigned char hexToByte(std::string_view digits) {
  unsigned value = 0;
  for (const char c : digits) {
    const int v = kHex.value[static_cast<unsigned char>(c)];
    value = value * 16 + static_cast<unsigned>(v < 0 ? 0 : v);
  }
  return static_cast<unsigned char>(value);
}

char hexPairToChar(char high, char low) {
  const char pair[2] = {high, low};
  return static_cast<char>(hexToByte({pair, 2}));
}

bool TEncodeHex::write(std::string_view chunk) {
  const std::size_t need = chunk.size() * 2 + (chunk.size() / 38 + 1) * 2;
  char* const base = outputRoom(output_, need);
  char* out = base;
  for (const char ch : chunk) {
    const auto c = static_cast<unsigned char>(ch);
    out[0] = kUpperHexDigits[c >> 4];
    out[1] = kUpperHexDigits[c & 15];
    out += 2;
    state += 2;
    if (state == kHexLineDigits) {
      out = text_.putLineBreak(out);
      state = 0;
    }
  }
  return writeNext({base, static_cast<std::size_t>(out - base)});
}

void TDecodeHex::beginFile() {
  hexLineNumber_ = 1;
  TGenericStateMachine::beginFile();
}

void TDecodeHex::reportError(std::string_view text) {
  message_ = "Decode Hex: Line ";
  message_ += std::to_string(hexLineNumber_);
  message_ += " - ";
  message_ += text;
  TGenericStateMachine::reportError(message_);
}

void TDecodeHex::reportInvalid(char c) {
  reportError(invalidHexDigit(c));
}

bool TDecodeHex::write(std::string_view chunk) {
  output_.clear();
  for (const char c : chunk) {
    const bool digit = isHexDigit(c);
    switch (state) {
    case kBetweenPairs:
    case kAfterCR:
      if (c == '\r') {
        // The line is counted at the CR, and kAfterCR keeps an LF that follows from counting it
        // again, even in the next chunk.
        ++hexLineNumber_;
        state = kAfterCR;
      } else if (c == '\n') {
        if (state == kBetweenPairs)
          ++hexLineNumber_;
        state = kBetweenPairs;
      } else if (digit) {
        firstDigit_ = c;
        state = kFirstDigitHeld;
      } else {
        reportInvalid(c);
        // The character stands between a lone CR and whatever follows, so a later LF is a line
        // break of its own, not the second half of a CR LF.
        state = kBetweenPairs;
      }
      break;
    default: // kFirstDigitHeld
      if (digit) {
        output_ += hexPairToChar(firstDigit_, c);
        state = kBetweenPairs;
      } else if (c == '\n' || c == '\r') {
        // Reported before the count moves on, so the message names the line that holds the lone
        // digit. That digit is discarded.
        reportError("Hex digit pair incomplete");
        ++hexLineNumber_;
        state = c == '\r' ? kAfterCR : kBetweenPairs;
      } else {
        // The held digit is lost with the bad character: in 4g12, the g is reported and 12 becomes
        // the next pair.
        reportInvalid(c);
        state = kBetweenPairs;
      }
      break;
    }
  }
  return writeNext(output_);
}

THTTPEncode::THTTPEncode(std::unique_ptr<TFilter> next) : TFilter(std::move(next)) {}

bool THTTPEncode::write(std::string_view chunk) {
  const std::size_t need = chunk.size() * 3;
  char* const base = outputRoom(output_, need);
  char* out = base;
  for (const char ch : chunk) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      *out++ = '+';
    } else if (kHttp.plain[c]) {
      *out++ = ch;
    } else {
      out[0] = '%';
      out[1] = kLowerHexDigits[c >> 4];
      out[2] = kLowerHexDigits[c & 15];
      out += 3;
    }
  }
  return writeNext({base, static_cast<std::size_t>(out - base)});
}

bool THTTPDecode::write(std::string_view chunk) {
  output_.clear();
  for (const char c : chunk) {
    switch (state) {
    case kPlainText:
      if (c == '+')
        output_ += ' ';
      else if (c == '%')
        state = kAfterPercent;
      else
        output_ += c;
      break;
    case kAfterPercent:
      // A doubled percent sign stands for one literal percent sign.
      if (c == '%') {
        output_ += '%';
        state = kPlainText;
      } else if (isHexDigit(c)) {
        firstDigit_ = c;
        state = kEscapeDigitHeld;
      } else {
        // Both the percent sign and the bad character are left out of the output, and the next
        // character is read as plain text.
        reportError(invalidHexDigit(c));
        state = kPlainText;
      }
      break;
    default: // kEscapeDigitHeld
      if (isHexDigit(c)) {
        output_ += hexPairToChar(firstDigit_, c);
      } else {
        reportError(invalidHexDigit(c));
      }
      // Good or bad, the second character ends the escape: %2f gives a slash, while %2g is
      // reported and gives nothing.
      state = kPlainText;
      break;
    }
  }
  return writeNext(output_);
}

bool THTTPDecode::endOfFile(bool interrupted) {
  if (state != kPlainText && !interrupted) {
    std::string escape = "%";
    if (state == kEscapeDigitHeld)
      escape += firstDigit_;
    reportError("Incomplete escape '" + escape + "' at the end of the input");
    state = kPlainText;
  }
  return TGenericStateMachine::endOfFile(interrupted);
}

// The table is its own inverse, so this one filter both encodes and decodes.
TROT13::TROT13(std::unique_ptr<TFilter> next) : TByteTableFilter(std::move(next), rot13Table()) {}

} // namespace tessik
