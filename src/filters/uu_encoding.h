#pragma once

#include "engine/filter.h"
#include "filters/six_bit_pairs.h"

#include <array>
#include <string>
#include <string_view>

namespace tessik {

/// The UU alphabet: value 0 is the backquote (never a space), values 1..63 are codes 33..95.
inline constexpr std::string_view kUUAlphabet =
    "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
/// The XX alphabet.
inline constexpr std::string_view kXXAlphabet =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

/// Turns each input into one UU- (or XX-) encoded attachment: a comment line, a "begin 0777" line
/// naming the input, one CR LF line per 45 input bytes, a zero-length line and "end".
///
/// Holds across chunks: whether the header is out, and up to 44 bytes of the current line.
/// beginFile resets both; endOfFile writes the last, short line and the closing lines.
class TUUEncode : public TFilter {
public:
  /// `uu` selects the UU alphabet and tag "UU"; false selects XX.
  TUUEncode(std::unique_ptr<TFilter> next, bool uu, TTextMode mode = TTextMode::Windows);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override {
    text_.follow(format);
    TFilter::setTextFormat(format);
  }

private:
  static constexpr int kLineBytes = 45;

  char* encodeLine(const unsigned char* bytes, int n, char* out) const;
  void appendHeader();

  std::string_view alphabet_;
  std::string_view tag_;
  const SixBitPairs& pairs_;
  bool first_ = true;
  std::array<unsigned char, kLineBytes> buffer_{};
  int count_ = 0;
  std::string name_;
  std::string output_;
  TTextSetting text_;
};

} // namespace tessik
