#pragma once

#include "engine/state_machine.h"
#include "filters/byte_table_filter.h"

#include <array>
#include <string>
#include <string_view>

namespace tessik {

/// True for "0".."9", "A".."F" and "a".."f".
bool isHexDigit(char c);

/// The value of a text of hexadecimal digits (either case), kept to 8 bits; callers pass two
/// digits. A character that is not a hexadecimal digit counts as 0.
unsigned char hexToByte(std::string_view digits);

/// The byte that the hexadecimal digits `high` and `low` (either case) stand for.
char hexPairToChar(char high, char low);

/// Writes every byte as two upper-case hexadecimal digits, 76 digits to a line, lines ending in
/// CR LF; no line break follows a last, shorter line.
///
/// Holds across chunks: the column (in `state`). beginFile resets it.
class TEncodeHex : public TGenericStateMachine {
public:
  explicit TEncodeHex(std::unique_ptr<TFilter> next, TTextMode mode = TTextMode::Windows)
      : TGenericStateMachine(std::move(next)), text_(mode) {}
  void setTextFormat(const TTextFormat& format) override {
    text_.follow(format);
    TGenericStateMachine::setTextFormat(format);
  }

  bool write(std::string_view chunk) override;

private:
  TTextSetting text_;
  std::string output_;
};

/// Turns hexadecimal digit pairs back into bytes; line breaks between pairs are skipped, anything
/// else is reported with its line number ("Decode Hex: Line 3 - ...") and decoding goes on.
///
/// Holds across chunks: a pending CR or a first digit (in `state`), and the line number.
/// beginFile resets both; a single digit left at the end is dropped without a message.
class TDecodeHex : public TGenericStateMachine {
public:
  using TGenericStateMachine::TGenericStateMachine;

  bool write(std::string_view chunk) override;
  void beginFile() override;
  /// Prefixes the text with "Decode Hex: Line " and the current line number.
  void reportError(std::string_view text) override;

private:
  void reportInvalid(char c);

  char firstDigit_ = 0;
  int hexLineNumber_ = 1;
  std::string output_;
  std::string message_;
};

/// Form-encodes web text: a space becomes "+", letters and "*-.@_" stay, every other byte
/// (digits included) becomes "%" and two lower-case hexadecimal digits. Holds nothing.
class THTTPEncode : public TFilter {
public:
  explicit THTTPEncode(std::unique_ptr<TFilter> next);

  bool write(std::string_view chunk) override;

private:
  std::string output_;
};

/// Decodes form encoding: "+" gives a space, "%" and two hex digits the byte, "%%" one "%";
/// a broken escape is reported ("Invalid hex digit 'c'") and dropped.
///
/// Holds across chunks: a partial escape (in `state`). beginFile resets it; an escape left
/// unfinished at the end of the input is reported ("Incomplete escape '%4' at the end of the
/// input") and dropped.
class THTTPDecode : public TGenericStateMachine {
public:
  using TGenericStateMachine::TGenericStateMachine;

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

private:
  char firstDigit_ = 0;
  std::string output_;
};

/// Rotates the ASCII letters by 13 places; every other byte stays. Its own inverse. Holds
/// nothing.
class TROT13 : public TByteTableFilter {
public:
  explicit TROT13(std::unique_ptr<TFilter> next);
};

} // namespace tessik
