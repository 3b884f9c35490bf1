#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// How the bytes of a text stand for characters when a pattern is matched against it.
enum class TextEncoding {
  Windows1252, ///< one byte, one character (matched as Latin-1)
  Utf8,        ///< UTF-8 sequences; a pattern's '.' is one whole character
};

/// How a pattern is compiled and matched.
struct TPatternOptions {
  bool ignoreCase = false;
  /// The pattern must match a whole line, not a part of it (like `grep -x`).
  bool wholeLine = false;
  TextEncoding encoding = TextEncoding::Windows1252;
};

/// A regular expression compiled once for matching lines (RE2 syntax, which is close to the
/// extended expressions of `grep -E`; leftmost-longest matches, as `sed -E` finds them). RE2
/// matches in time linear in the text whatever the pattern, so no pattern can hang a run.
class TRegexPattern {
public:
  TRegexPattern(std::string_view pattern, const TPatternOptions& options);
  ~TRegexPattern();

  TRegexPattern(const TRegexPattern&) = delete;
  TRegexPattern& operator=(const TRegexPattern&) = delete;

  bool ok() const;
  /// RE2's reason when the pattern does not compile; empty when it does.
  const std::string& error() const;
  int groupCount() const;
  const TPatternOptions& options() const { return options_; }

  /// True when the pattern matches in `line` (the whole of it with wholeLine).
  bool matchesLine(std::string_view line) const;
  /// The leftmost match in `line` that starts at `from` or later: its text in groups[0] and the
  /// groups' texts after it (empty views for groups that took no part); `count` entries. With
  /// wholeLine only a match of the whole line from 0 counts.
  bool find(std::string_view line, std::size_t from, std::string_view* groups, int count) const;
  /// Where the character starting at `at` ends (one byte, or a UTF-8 sequence in UTF-8 text).
  std::size_t nextCharacter(std::string_view line, std::size_t at) const;

private:
  struct Compiled;

  TPatternOptions options_;
  std::unique_ptr<Compiled> compiled_;
  std::string literal_; ///< the pattern, when it is plain text matched as bytes
};

/// Finds the lines of a run of whole lines in which a pattern that is plain text (no operator, no
/// escape, case-sensitive) occurs, with one byte search over the run rather than one per line.
/// Any other pattern makes it not usable, and the caller matches line by line.
class TLineSearcher {
public:
  TLineSearcher(std::string_view pattern, const TPatternOptions& options);

  bool usable() const { return !literal_.empty(); }
  /// The plain text searched for; empty when not usable.
  const std::string& literal() const { return literal_; }

  /// A line of the run: its text is [start, end), its line end [end, next).
  struct Line {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t next = 0;
  };

  /// The first line starting at `from` or later (a line start) of `lines` (whole lines with LF,
  /// CR or CR LF ends, the last byte an LF) in which the pattern matches; false when there is
  /// none. No line between `from` and it has a match.
  bool nextMatchingLine(std::string_view lines, std::size_t from, Line& line) const;

private:
  std::string literal_;
  bool wholeLine_ = false;
};

/// The pattern itself when it is plain text that matches only itself (no operator or escape, no
/// line end, case-sensitive); empty otherwise.
std::string_view plainLiteral(std::string_view pattern, const TPatternOptions& options);

/// RE2's reason why `pattern` does not compile with `options`; empty when it compiles.
std::string patternError(std::string_view pattern, const TPatternOptions& options);

/// The text written in place of each match: literal bytes and group references `\0` to `\9`,
/// `$0` to `$9` and `${N}`; `\\` and `$$` stand for a backslash and a dollar, `\n`, `\r`, `\t`
/// for a line feed, carriage return and tab. A '$' not followed by a digit, '{' or '$' is itself.
class TReplacement {
public:
  /// Parses `text`; error() tells what is wrong, including a reference to a group above
  /// `groupCount`.
  TReplacement(std::string_view text, int groupCount);

  const std::string& error() const { return error_; }
  /// The highest group referred to; 0 when none (the whole match counts as group 0).
  int highestGroup() const { return highestGroup_; }
  /// Appends the replacement for one match; `groups` holds highestGroup() + 1 entries.
  void appendTo(std::string& output, const std::string_view* groups) const;

private:
  struct Piece {
    int group; ///< -1 for literal text
    std::string text;
  };
  std::vector<Piece> pieces_;
  int highestGroup_ = 0;
  std::string error_;
};

/// What is wrong with `replacement` for a pattern of `groupCount` groups; empty when nothing.
std::string replacementError(std::string_view replacement, int groupCount);

} // namespace tessik
