#pragma once

#include "engine/state_machine.h"
#include "engine/utf8_carry.h"

#include <string>
#include <string_view>

namespace tessik {

/// Unix input: every LF becomes `lineEnd`; a CR is a bad line end, dropped when `removeBad`.
/// `lineEnd` longer than two bytes is cut to two.
///
/// In this family a bad line-end byte that is itself the whole `lineEnd` (a lone LF when
/// converting to Unix, a lone CR when converting to Mac) is already a line end of the target:
/// it stays, whatever `removeBad` says, so text already in the target form keeps its lines.
/// And removing bad line ends never joins the lines of a file written with other line ends:
/// when an input's first line end is a bad one standing alone (a lone CR in an old Macintosh
/// file, a lone LF in a Unix file read as DOS), every line end of that kind in the input becomes
/// `lineEnd` instead of being dropped. A run of CRs before an LF counts as CR LF there.
///
/// Holds across chunks the CRs at the end of a chunk (the next byte tells a CR LF pair from lone
/// CRs) and the kind of the input's first line end; beginFile resets both, endOfFile settles the
/// CRs as lone ones. Announces `lineEnd` to the filters behind as the line break they insert.
class TFromUnixConversion : public TFilter {
public:
  TFromUnixConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd, bool removeBad);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override;

protected:
  /// The line end the input format has of its own.
  enum class Input { Unix, Mac, DOS };
  TFromUnixConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd, bool removeBad,
                      Input input);

  /// Whether a bad line-end byte (CR or LF) is removed.
  bool dropped(char badBreak) const { return badBreak == '\r' ? dropCR_ : dropLF_; }

  std::string lineEnd;
  bool removeBad;
  std::string output_;

private:
  /// What the input's first line end was: its own kind, or a bad one standing alone.
  enum class FirstEnd { Unknown, Own, LoneCR, LoneLF };

  void decide(FirstEnd first);
  char* putLoneCRs(char* out, std::int64_t count) const;
  /// What a CR LF pair gives, known once the first line end is.
  char* putCRLF(char* out) const;
  char* putLoneLF(char* out) const;
  char* putBad(char* out, char badBreak, FirstEnd standsForLineEnd) const;

  Input input_;
  bool dropCR_;
  bool dropLF_;
  FirstEnd first_ = FirstEnd::Unknown;
  std::int64_t pendingCRs_ = 0; ///< CRs at the end of the last chunk, decided by the next byte
  std::string pairOut_;         ///< what a CR LF pair gives, set when the first line end is known
  TMadeLineBreak made_;
};

/// Macintosh input: every CR becomes `lineEnd`; an LF is a bad line end, dropped when
/// `removeBad` (a CR LF pair gives one `lineEnd`).
class TFromMacConversion : public TFromUnixConversion {
public:
  TFromMacConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd, bool removeBad)
      : TFromUnixConversion(std::move(next), lineEnd, removeBad, Input::Mac) {}
};

/// DOS input: every CR LF pair becomes `lineEnd`; a lone CR or a lone LF is a bad line end, kept
/// or, with `removeBad`, dropped.
class TFromDOSConversion : public TFromUnixConversion {
public:
  TFromDOSConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd, bool removeBad)
      : TFromUnixConversion(std::move(next), lineEnd, removeBad, Input::DOS) {}
};

/// Any input: LF, CR LF and a lone CR each become `lineEnd`, line by line, so mixed text comes
/// out uniform. `state` is 1 while a CR waits for the next byte (across chunks); beginFile resets
/// it and endOfFile writes the line end it stands for.
class TAutoConversion : public TGenericStateMachine {
public:
  TAutoConversion(std::unique_ptr<TFilter> next, std::string_view lineEnd);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setTextFormat(const TTextFormat& format) override;

protected:
  std::string lineEnd;
  std::string output_;

private:
  TMadeLineBreak made_;
};

/// Fixed-length records: `lineEnd` goes between every `lineLength` columns of the input (never
/// after the last byte); line-end bytes in the input are ordinary bytes. A column is a byte in
/// Windows text, and a backspace goes one column back, as expand and fold count it (overstruck
/// text stays in its record). In UTF-8 text a record is `lineLength` terminal columns of whole
/// characters (a combining mark stays with its letter,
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
