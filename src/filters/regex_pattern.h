#pragma once

#include "engine/text_format.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class TLinePrefilter;

/// How a pattern is compiled and matched.
struct TPatternOptions {
  bool ignoreCase = false;
  /// The pattern must match a whole line, not a part of it (like `grep -x`).
  bool wholeLine = false;
  /// Windows-1252 text is matched byte by byte as Latin-1 characters; in UTF-8 text a pattern's
  /// '.' is one whole character.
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

/// Finds the lines of a run of whole lines in which a pattern matches with one search over the
/// run rather than one per line: plain text (no operator, no escape, case-sensitive) by a byte
/// search; other patterns by RE2, compiled once more to match at line starts and ends inside the
/// run and never across a line end. Not usable for the patterns that are faster line by line (those
/// anchored at the line start, whole-line matches) and for those whose meaning in a run would
/// differ (\\A, \\z, \\C, \\Q, the multi-line flag set by hand); the caller then matches line
/// by line.
class TLineSearcher {
public:
  TLineSearcher(std::string_view pattern, const TPatternOptions& options);
  ~TLineSearcher();

  TLineSearcher(const TLineSearcher&) = delete;
  TLineSearcher& operator=(const TLineSearcher&) = delete;

  bool usable() const { return !literal_.empty() || compiled_ != nullptr; }
  /// The plain text searched for; empty when the pattern is not plain text.
  const std::string& literal() const { return literal_; }

  /// Starts on a run of whole lines (LF, CR or CR LF ends; the last byte an LF), which must stay
  /// in place while it is searched.
  void startRun(std::string_view lines);

  /// A line of the run: its text is [start, end), its line end [end, next).
  struct Line {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t next = 0;
  };

  /// The first line of the run starting at `from` or later (a line start) in which the pattern
  /// matches; false when there is none. No line between `from` and it has a match. With
  /// `groups`, also the line's first match and its groups as TRegexPattern::find gives them
  /// (`count` entries, views into the run).
  bool nextMatchingLine(std::size_t from, Line& line, std::string_view* groups = nullptr,
                        int count = 0);

private:
  struct Compiled;

  bool nextLiteralLine(std::size_t from, Line& line, std::string_view* groups, int count) const;

  std::string literal_;
  bool wholeLine_ = false;
  std::unique_ptr<Compiled> compiled_;
  std::unique_ptr<TLinePrefilter> prefilter_;
  std::string_view lines_;
  std::string_view searched_; ///< the run, or a copy of it with every CR made an LF
  std::string translated_;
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

/// The replacement written as sed writes it (`&` the whole match, `\&` an ampersand) in the
/// form TReplacement reads, where `&` is itself: `&` becomes `\0` and `\&` becomes `&`; every
/// other escape and reference is kept as written.
std::string replacementFromSed(std::string_view sedText);

/// What is wrong with `replacement` for a pattern of `groupCount` groups; empty when nothing.
std::string replacementError(std::string_view replacement, int groupCount);

} // namespace tessik
