#pragma once

#include "engine/leading_mark.h"
#include "engine/state_machine.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessik {

/// Cuts the text into lines whatever the line ends (LF, CR, CR LF, mixed) and wherever the chunks
/// are cut, and hands each complete line with its own terminator to processLine. `state` is 1
/// while a CR is pending (the next byte decides between CR LF and a lone CR).
///
/// A UTF-8 byte order mark at the start of an input is no text of its first line: it is written
/// first, once, and the lines are cut from the text after it (a decoder, whose result is other
/// bytes, drops it).
///
/// Holds across chunks: the unfinished line, a pending CR and the bytes that may begin a mark.
/// beginFile resets them; endOfFile flushes the last line (terminator "\r" when a CR is pending,
/// else empty) and forwards, also when the flush could not be written, so the output end can
/// clean up.
class TProcessLines : public TGenericStateMachine {
public:
  explicit TProcessLines(std::unique_ptr<TFilter> next = nullptr,
                         TTextMode mode = TTextMode::Windows)
      : TGenericStateMachine(std::move(next)), text_(mode) {}

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override {
    text_.follow(format);
    TGenericStateMachine::setTextFormat(format);
  }

protected:
  /// The chunk without a leading byte order mark, which goes to the next filter at once; for the
  /// filters that cut lines themselves. Valid until the next call.
  std::string_view textAfterMark(std::string_view chunk);
  /// At the end of the input: what waited to tell whether it began a mark, which is text.
  std::string_view restOfStart() { return mark_.rest(); }
  /// A decoder's result is other bytes than its text: the mark is dropped, not written first.
  void dropMark() { keepsMarkFirst_ = false; }

  /// Appends what the line in `lineText` becomes to `output`; by default the line followed by
  /// `terminator` ("\n", "\r", "\r\n" or empty). May change lineText, which is cleared afterwards;
  /// must not change `state`.
  virtual void processLine(std::string& output, std::string_view terminator);

  std::string lineText;
  // 64 bits: an input of more than 2^31 short lines must not wrap the count.
  std::int64_t lineNumber = 1;
  /// The characters of the lines: a line filter that counts or reorders characters asks it.
  TTextSetting text_;

private:
  void endLine(std::string_view terminator);

  std::string output_;
  TLeadingMark mark_;
  bool keepsMarkFirst_ = true;
};

} // namespace tessik
