#pragma once

#include "filters/tab_filters.h"
#include "platform/editorconfig.h"
#include "run/per_file_chains.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// What the .editorconfig properties of one file ask of its text. Unknown properties, unknown
/// values and "unset" ask nothing; so do false for trim_trailing_whitespace and
/// insert_final_newline (a final line end is never taken away), and max_line_length, which is
/// not enforced.
struct TFileStyle {
  enum class LineEnd { Keep, LF, CRLF, CR };

  /// end_of_line: every line end (LF, CR LF, a lone CR) becomes this one.
  LineEnd lineEnd = LineEnd::Keep;
  /// trim_trailing_whitespace = true: spaces and tabs at the ends of lines go.
  bool trimTrailingBlanks = false;
  /// insert_final_newline = true: the last line gets a line end when it has none.
  bool finalNewline = false;
  /// indent_style with a width from tab_width (or indent_size, which the library copies there):
  /// the blanks that start each line are rewritten, tab stops every `tabWidth` columns. Without
  /// a width nothing is done. indent_style = space is not applied to make files (Makefile,
  /// makefile, GNUmakefile, Makefile.am and the like, *.mk, *.mak, *.make), whose recipe lines
  /// must start with a tab.
  std::optional<TIndentStyle> indent;
  std::int32_t tabWidth = 0;
  /// charset (latin1, utf-8, utf-8-bom, utf-16be, utf-16le); empty: the file keeps its own.
  std::string charset;
  /// The properties that act, as "name=value", in the order above.
  std::vector<std::string> applied;

  bool asksNothing() const;
};

/// The widest tab stop taken from tab_width or indent_size.
inline constexpr std::int32_t kWidestTabStop = 256;

/// The style the properties give a file named `fileName` (without its folder).
TFileStyle styleFromProperties(const std::vector<TEditorConfigProperty>& properties,
                               std::string_view fileName);

/// True for the names of make files.
bool isMakeFileName(std::string_view fileName);

/// The character set a file's bytes are in now, as far as can be told from them.
enum class TTextSet {
  Ascii,   ///< bytes below 128 only: UTF-8 and latin1 alike
  Utf8,    ///< valid UTF-8 without a byte order mark
  Utf8Bom, ///< valid UTF-8 after a byte order mark
  Latin1,  ///< not valid UTF-8 and no NUL byte: taken for latin1, every byte one character
  Utf16Le, ///< UTF-16 and UTF-32 by their byte order mark
  Utf16Be,
  Utf32Le,
  Utf32Be,
  Unknown, ///< NUL bytes without a byte order mark, or invalid UTF-8 after one
};

/// What a file's bytes are, for its charset property.
struct TTextFacts {
  TTextSet set = TTextSet::Ascii;
  /// Every character is one that latin1 has (U+0000 to U+00FF).
  bool fitsLatin1 = true;
};

/// The facts of the file's bytes: with `wholeFile` every byte is read, otherwise only the byte
/// order mark is looked at (and a file without a wide one is taken for Ascii). Throws TFileError
/// when the file cannot be read.
TTextFacts textFactsOf(const std::string& path, bool wholeFile);
/// The same of bytes in memory.
TTextFacts textFactsOf(std::string_view bytes);

/// The conversions that make a file in `facts` follow `style`: its character set changed (through
/// UTF-8 when it is or becomes UTF-16 or UTF-32, so that the other conversions see single bytes),
/// the blanks at the ends of lines removed, the indentation rewritten, a final line end added and
/// the line ends made one kind, in that order. A charset that cannot be reached without loss
/// (characters latin1 lacks, bytes whose set cannot be told) is not applied and named among the
/// choice's problems.
TPerFileConversions::Choice conversionsFor(const TFileStyle& style, const TTextFacts& facts,
                                           const std::string& path);

/// The conversions the .editorconfig files give each file. A .editorconfig that cannot be read
/// is reported once per run, at the first file it concerns; the files it concerns are left as
/// they are.
class TEditorConfigConversions : public TPerFileConversions {
public:
  Choice choose(const std::string& path) const override;

private:
  /// True the first time `file` is named.
  bool firstProblemOf(const std::string& file) const;

  mutable std::mutex mutex_;
  mutable std::set<std::string> reported_; // under mutex_
};

} // namespace tessik
