#pragma once

#include "engine/process_lines.h"
#include "engine/state_machine.h"

#include <string>
#include <string_view>

namespace tessik {

/// Encodes the byte stream in Base64 (RFC 2045 alphabet) in lines of 76 characters ending in
/// the text mode's line break (CR LF in Windows text); the last, partial line is padded with "="
/// and has no line break.
///
/// Holds across chunks: the bytes of an incomplete group (in `state`) and the groups on the
/// current line. beginFile resets both; endOfFile writes the padded last group.
class TEncodeBase64 : public TGenericStateMachine {
public:
  explicit TEncodeBase64(std::unique_ptr<TFilter> next, TTextMode mode = TTextMode::Windows)
      : TGenericStateMachine(std::move(next)), text_(mode) {}

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override;

private:
  TTextSetting text_;
  int groupsOnLine_ = 0;
  unsigned char byte1_ = 0;
  unsigned char byte2_ = 0;
  std::string output_;
};

/// Decodes Base64: line breaks and "=" are skipped anywhere, any other character outside the
/// alphabet is reported ("Warning - invalid Base 64 character 'c'") and skipped. Bytes leave as
/// soon as they are complete.
///
/// Holds across chunks: the characters of an incomplete quartet (in `state`). beginFile resets
/// it; a partial quartet left at the end is dropped.
class TDecodeBase64 : public TProcessLines {
public:
  using TProcessLines::TProcessLines;

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

private:
  unsigned value1_ = 0;
  unsigned value2_ = 0;
  unsigned value3_ = 0;
  std::string output_;
};

} // namespace tessik
