#pragma once

#include "engine/state_machine.h"
#include "engine/utf8_carry.h"

#include <string>
#include <string_view>

namespace tessik {

/// Unix input: every LF becomes `lineEnd`; a CR is a bad line end, dropped when `removeBad`.
/// Holds nothing across chunks. `lineEnd` longer than two bytes is cut to two.
///
/// In this family a bad line-end byte that is itself the whole `lineEnd` (a lone LF when
/// converting to Unix, a lone CR when converting to Mac) is already a line end of the target:
/// it stays, whatever `removeBad` says, so text already in the target form keeps its lines.
class TFromUnixConversion : public TFilter {
public:
  TFromUnixConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd, bool removeBad);

  bool write(std::string_view chunk) override;

protected:
  /// `lineBreak` becomes lineEnd, `badBreak` is dropped when dropped(badBreak); other bytes pass.
  bool convertSingle(std::string_view chunk, char lineBreak, char badBreak);
  /// Whether a bad line-end byte (CR or LF) is removed.
  bool dropped(char badBreak) const { return badBreak == '\r' ? dropCR_ : dropLF_; }

  std::string lineEnd;
  bool removeBad;
  std::string output_;

private:
  bool dropCR_;
  bool dropLF_;
};

/// Macintosh input: every CR becomes `lineEnd`; an LF is a bad line end, dropped when
/// `removeBad`. Holds nothing across chunks.
class TFromMacConversion : public TFromUnixConversion {
public:
  using TFromUnixConversion::TFromUnixConversion;

  bool write(std::string_view chunk) override;
};

/// DOS input: every CR LF pair becomes `lineEnd`; a lone CR or a lone LF is a bad line end, kept
/// or, with `removeBad`, dropped. Holds a CR at the end of a chunk until the next byte decides;
/// beginFile forgets it, endOfFile settles it as a lone CR.
class TFromDOSConversion : public TFromUnixConversion {
public:
  using TFromUnixConversion::TFromUnixConversion;

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;

protected:
  unsigned char previousByte = 0;
};

/// Any input: LF, CR LF and a lone CR each become `lineEnd`, line by line, so mixed text comes
/// out uniform. `state` is 1 while a CR waits for the next byte (across chunks); beginFile resets
/// it and endOfFile writes the line end it stands for.
class TAutoConversion : public TGenericStateMachine {
public:
  TAutoConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

protected:
  std::string lineEnd;
  std::string output_;
};

/// Fixed-length records: `lineEnd` goes between every `lineLength` bytes of the input (never
/// after the last byte); line-end bytes in the input are ordinary bytes. In UTF-8 text a record
/// is `lineLength` terminal columns of whole characters (a combining mark stays with its letter,
/// a wide character that would overrun starts the next record). Holds the column across chunks,
/// and a character cut by a chunk; beginFile resets both.
class TFromFixedLineLengthConversion : public TAutoConversion {
public:
  TFromFixedLineLengthConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd,
                                 std::int32_t lineLength, TTextMode mode = TTextMode::Windows);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override;

protected:
  bool writeUtf8(std::string_view text);

  TTextSetting text_;
  TUtf8Carry carry_{TUtf8Carry::Boundary::Character};
  std::int32_t lineLength;
  std::int32_t column = 0;
};

} // namespace tessik
