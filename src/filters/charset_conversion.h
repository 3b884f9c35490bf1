#pragma once

#include "engine/filter.h"
#include "filters/pc_code_page_fix.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct UConverter;

namespace tessik {

/// What happens to a byte that is no character of the source set, or a character that the
/// target set does not have.
enum class TUnconvertible : std::int32_t {
  /// Each becomes '?'.
  QuestionMark = 0,
  /// Each becomes U+FFFD (or '?' where the target set has no U+FFFD).
  ReplacementCharacter = 1,
  /// As ReplacementCharacter, and each is reported with its line number.
  Report = 2,
  /// Nothing is substituted: an input that would lose anything is left as it is (its result is
  /// not used) and reported once, with the first place.
  LeaveInput = 3,
};

/// What an input lost in its conversion: bytes that are no character of the source set, and
/// characters that the target set does not have (each written as the substitute), with the
/// first place either happened.
struct TCharsetLoss {
  std::int64_t undecodable = 0;
  std::int64_t substituted = 0;
  /// The line (from 1) and the byte offset in the input (from 0) of the first loss; 0 and -1
  /// while there is none.
  std::int64_t firstLine = 0;
  std::int64_t firstByte = -1;

  bool any() const { return undecodable + substituted > 0; }
};

/// The name of the source set that is read from each input's byte order mark.
inline constexpr std::string_view kCharsetFromBom = "BOM";

/// True when ICU writes the set (a target's "-BOM" taken off) with characters of two bytes or more,
/// as UTF-16 and UTF-32: text whose bytes are full of NULs, which only a character set entry reads.
bool charsetIsWide(std::string_view name);

/// False with a reason when ICU knows no such set ("BOM" is a valid source; a target may end in
/// "-BOM" to start each output with a byte order mark).
bool charsetIsKnown(std::string_view name, bool asSource, std::string& reason);

/// Converts the text from one character set to another, any that ICU converts (UTF-8, UTF-16LE
/// and BE, UTF-32, ISO-8859-*, Windows-125*, CP437, KOI8-R, Shift_JIS, GB18030, ...). With the
/// source "BOM" each input's byte order mark picks UTF-8, UTF-16LE/BE or UTF-32LE/BE (and is
/// dropped), UTF-8 without one. A target named NAME-BOM writes NAME with a byte order mark first.
///
/// Holds across chunks: the converters' state (a character cut by a chunk, a shift state) and
/// the line number. beginFile resets both; endOfFile converts what the converters hold and
/// reports a character left incomplete. Errors: "Cannot convert byte 0xE9 at line 3 from UTF-8",
/// "Cannot convert character U+4E2D at line 5 to ISO-8859-1" (with TUnconvertible::Report; the
/// first 100 of an input), and
/// "Unknown character set NAME" once per input when a set cannot be opened (the text then passes
/// unchanged). Whatever is reported, lossOfInput tells what the input lost and where first.
/// With TUnconvertible::LeaveInput an input that would lose anything ends as interrupted, so that
/// no output end uses its result, with one report ("Cannot convert from UTF-8 to windows-1252
/// without loss: 2 characters that windows-1252 does not have, the first at byte 1, line 1; left
/// as it is"; bytes counted from 1, as cmp counts them), and endOfFile returns false.
/// No character vanishes: one the target lacks becomes the substitute, even one that Unicode
/// lets a renderer ignore (a soft hyphen, a zero-width space). The PC code pages map as
/// Microsoft's and glibc's tables do (see TPcCodePageFix).
class TConvertCharset : public TFilter {
public:
  TConvertCharset(std::unique_ptr<TFilter> next, std::string from, std::string to,
                  TUnconvertible unconvertible);
  ~TConvertCharset() override;

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  /// Announces the format of what this entry writes: UTF-8 text when the target is UTF-8,
  /// otherwise bytes, so that the conversions after it treat its text as it is.
  void setTextFormat(const TTextFormat& format) override;
  /// True when the source is read from each input's byte order mark.
  bool readsSourceFromBom() const;
  /// True when the source is UTF-16 or UTF-32 by name: text whose bytes include NULs.
  bool readsWideText() const;
  /// What the current input lost so far; complete once its endOfFile has run, until the next
  /// beginFile.
  const TCharsetLoss& lossOfInput() const { return problems_.loss; }

  /// Context of the converters' callbacks: where the current piece starts and what they found.
  struct Problems {
    TUnconvertible unconvertible = TUnconvertible::QuestionMark;
    const char16_t* unicodeStart = nullptr; ///< start of the UTF-16 text of the current piece
    std::int64_t lineBefore = 1;
    /// Where the bytes of the current piece start: their offset in the input and in memory.
    std::int64_t byteBefore = 0;
    const char* bytesStart = nullptr;
    std::int32_t bytesHeldBefore = 0; ///< bytes of a character that an earlier piece began
    /// The source byte of each UTF-16 unit of the piece (relative to bytesStart, -1 for bytes
    /// of an earlier piece), while the input has lost nothing yet; otherwise null.
    const std::int32_t* unitOffsets = nullptr;
    TCharsetLoss loss;
    std::string fromName;
    std::string toName;
    std::vector<std::string> messages;
    std::size_t reported = 0; ///< in this input so far
  };

private:
  struct CloseConverter {
    void operator()(UConverter* converter) const;
  };
  using Converter = std::unique_ptr<UConverter, CloseConverter>;

  bool openSource(const std::string& name);
  bool convert(std::string_view bytes, bool flush);
  bool convertAfterBom(bool flush);
  void reportProblems();
  std::string lossText() const;

  std::string from_;
  std::string to_;
  bool writeBom_ = false;
  bool writesUtf8_ = false;
  Converter source_;
  Converter target_;
  bool failed_ = false;
  bool atStart_ = true;
  std::string bomProbe_;
  Problems problems_;
  std::u16string unicode_;
  std::vector<std::int32_t> unitOffsets_;
  std::string output_;
  TPcCodePageFix sourceFix_;
  TPcCodePageFix targetFix_;
  TPcCodePageFix fix_; ///< both, one after the other
};

} // namespace tessik
