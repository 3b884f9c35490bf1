#pragma once

#include "engine/char_classes.h"
#include "engine/state_machine.h"

#include <string>
#include <string_view>

namespace tessik {

/// Encodes in quoted-printable: bytes of the literal set stay, CR LF stays a hard line break,
/// every other byte (a lone CR or LF included) becomes "=" and two upper-case hex digits, and so
/// does a space or tab before a hard line break or at the end of the text ("=20", "=09"); a soft
/// line break "=" CR LF keeps output lines to 74 characters before it. The text ends as the input
/// ends. The soft line break follows the text mode (CR LF in Windows text); with an LF line
/// break a lone LF is a hard line break too. `strict` narrows the literal set to characters that
/// survive every mail gateway.
///
/// Holds across chunks: the column (in `state`), a CR whose follower is not yet known and a blank
/// that may end a line. beginFile resets them; endOfFile escapes a held CR or blank.
class TEncodeQuotedPrintable : public TGenericStateMachine {
public:
  TEncodeQuotedPrintable(std::unique_ptr<TFilter> next, bool strict,
                         TTextMode mode = TTextMode::Windows);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override {
    text_.follow(format);
    TGenericStateMachine::setTextFormat(format);
  }

private:
  void appendToken(const char* token, int size);
  void appendByte(unsigned char c);
  /// Appends a byte of the text that is not the LF of a CR LF.
  void appendText(unsigned char c);
  void appendHardBreak(std::string_view lineEnd);
  /// Appends the held blank, escaped when it ends a line.
  void releaseBlank(bool atLineEnd);

  CharSet literalSet_{};
  bool strict_;
  bool pendingCR_ = false;
  char heldBlank_ = 0; ///< a space or tab not yet written, or 0
  std::string output_;
  TTextSetting text_;
};

/// Decodes quoted-printable: "=" and two hex digits (either case) give the byte, "=" with
/// optional blanks before a line break is a soft break and disappears, hard line breaks pass.
/// An "=" that does not start a hex pair is kept as text, as are the blanks and characters after
/// it.
///
/// Holds across chunks: a partial escape (in `state`), the blanks after its "=" and its first
/// digit. beginFile resets them; an escape left unfinished at the end of the input produces
/// nothing.
class TDecodeQuotedPrintable : public TGenericStateMachine {
public:
  using TGenericStateMachine::TGenericStateMachine;

  bool write(std::string_view chunk) override;
  void beginFile() override;

private:
  char firstDigit_ = 0;
  std::string blanks_;
  std::string output_;
};

} // namespace tessik
