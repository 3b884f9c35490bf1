#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessik {

/// How a filter list reads the characters of its inputs. Stored as its integer value.
enum class TTextMode : std::int32_t {
  /// Every byte one Windows-1252 character; the conversions insert CR LF.
  Windows = 0,
  /// UTF-8 characters; the conversions insert LF.
  Unix = 1,
  /// Decided per input from its first 64 KB (see detectTextFormat).
  Detect = 2,
};

/// The characters of a text as a filter treats them.
enum class TextEncoding { Windows1252, Utf8 };

/// What a filter needs to know about the input it converts: its characters and the line break the
/// conversions insert.
struct TTextFormat {
  TextEncoding encoding = TextEncoding::Windows1252;
  std::string_view lineBreak = "\r\n";
  /// The line break is the one a line-end conversion earlier in the chain makes: the filters
  /// behind it insert that one in every text mode, not the input's.
  bool lineBreakMade = false;

  bool utf8() const { return encoding == TextEncoding::Utf8; }
  bool operator==(const TTextFormat&) const = default;
};

/// The UTF-16 or UTF-32 set that a text full of NULs is written in, by its byte order mark or by
/// where its NULs stand ("UTF-16LE", "UTF-32BE", ...); empty for other text.
std::string_view wideCharsetOf(std::string_view head);

/// The format a mode gives before anything is detected ("Detect per file" starts as Windows).
TTextFormat formatOf(TTextMode mode);

/// How much of an input detection looks at.
inline constexpr std::size_t kDetectionLength = 65536;

/// The format of an input that starts with `head` (at most kDetectionLength bytes; `complete`
/// when it is the whole input): UTF-8 when it is valid UTF-8, NUL bytes included (a character cut
/// at the end of an incomplete head counts as valid), or when its UTF-8 characters are at least as
/// many as its bytes that are no UTF-8 (a byte-wise reading would split them; the UTF-8 reading
/// passes the other bytes as they are); otherwise Windows-1252. The line break is the head's
/// first line end (CR LF, LF or CR), CR LF when it has none.
TTextFormat detectTextFormat(std::string_view head, bool complete);

/// The mode a filter was built for and the format it converts now. A filter built for "Detect per
/// file" follows what the input end announces for each input; the other modes are fixed.
class TTextSetting {
public:
  explicit TTextSetting(TTextMode mode = TTextMode::Windows)
      : mode_(mode), format_(formatOf(mode)) {}

  /// Takes an announced format when the mode is "Detect per file", and in any mode the line
  /// break that a line-end conversion before makes.
  void follow(const TTextFormat& format) {
    if (mode_ == TTextMode::Detect)
      format_ = format;
    else if (format.lineBreakMade)
      format_.lineBreak = format.lineBreak;
  }
  TTextMode mode() const { return mode_; }
  const TTextFormat& format() const { return format_; }
  bool utf8() const { return format_.utf8(); }
  std::string_view lineBreak() const { return format_.lineBreak; }
  /// Writes the line break at `out` and returns the end (room for two bytes is enough).
  char* putLineBreak(char* out) const {
    for (char c : format_.lineBreak)
      *out++ = c;
    return out;
  }

private:
  TTextMode mode_;
  TTextFormat format_;
};

/// `lineEnd` as a literal, which outlives whoever keeps a view of it, when it is LF, CR or CR LF;
/// empty for any other text.
std::string_view literalLineEnd(std::string_view lineEnd);

/// What a line-end conversion tells the filters behind it: the line end it makes, so that a
/// line end they insert (word wrap, encoders' lines) matches the text around it. A conversion
/// that makes no line end (output "None") passes the announced format on as it is.
class TMadeLineBreak {
public:
  explicit TMadeLineBreak(std::string_view lineEnd);
  // A copy's line break would point into the original.
  TMadeLineBreak(const TMadeLineBreak&) = delete;
  TMadeLineBreak& operator=(const TMadeLineBreak&) = delete;

  /// The format to pass on for the format announced for an input; notes that one was.
  TTextFormat passedOn(TTextFormat format);
  /// At beginFile: true, with the format to announce, when nothing was announced for this input
  /// (a list with a fixed text mode); then forgets the announcement for the next input.
  bool announceAtBegin(TTextFormat& format);

private:
  std::string own_; ///< a line end other than LF, CR and CR LF, which are literals
  std::string_view lineBreak_;
  bool announced_ = false;
};

/// The text modes by the names the command line and settings use ("windows", "unix", "detect").
std::string_view textModeName(TTextMode mode);
/// The caption of a mode: "Windows", "Unix", "Detect per file".
std::string_view textModeCaption(TTextMode mode);
/// False when `name` (any case) names no mode.
bool textModeFromName(std::string_view name, TTextMode& mode);

} // namespace tessik
