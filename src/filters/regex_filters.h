#pragma once

#include "engine/bounded_lines.h"
#include "filters/regex_pattern.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tessik {

/// Which matches of a line a replacement takes.
enum class ReplaceScope { EveryMatch, FirstMatch };

/// What the pattern filters share: the pattern compiled once per encoding, the one in use chosen
/// by useEncoding or, with followInputFormat, by each input's announced format, and a pattern
/// that does not compile reported once per run.
class TPatternLines : public TBoundedLines {
public:
  ~TPatternLines() override;

  void beginRun() override;
  void setTextFormat(const TTextFormat& format) override;
  /// Matches the characters of `encoding` from the next input on; the pattern is compiled once
  /// per encoding.
  void useEncoding(TextEncoding encoding);
  /// From now on each input is matched in the encoding its input end announces ("Detect per
  /// file").
  void followInputFormat() { followsInput_ = true; }

protected:
  /// A pattern compiled for one encoding.
  struct Compiled {
    virtual ~Compiled() = default;
    /// What is wrong with it; empty when it can be used.
    virtual std::string problem() const = 0;
    bool reported = false;
  };

  TPatternLines(std::unique_ptr<TFilter> next, std::size_t lineLimit)
      : TBoundedLines(std::move(next), lineLimit) {}
  virtual std::unique_ptr<Compiled> compile(TextEncoding encoding) = 0;
  Compiled& compiled() { return *current_; }

private:
  void reportProblem(Compiled& compiled);

  std::array<std::unique_ptr<Compiled>, 2> slots_;
  Compiled* current_ = nullptr;
  bool runStarted_ = false;
  bool followsInput_ = false;
};

/// Replaces the matches of a regular expression in each line (the line end is not part of the
/// text matched, as with `sed`) by a replacement with group references. An empty match right
/// after a match is skipped, so `x*` puts the replacement between characters as `sed s/x*/-/g`.
/// Holds the unfinished line (up to the base's limit); beginFile forgets it. A pattern that does
/// not compile (the entries never build one) leaves the text unchanged and is reported.
class TReplacePattern : public TPatternLines {
public:
  TReplacePattern(std::unique_ptr<TFilter> next, std::string_view pattern,
                  std::string_view replacement, const TPatternOptions& options,
                  ReplaceScope scope = ReplaceScope::EveryMatch,
                  std::size_t lineLimit = kDefaultLineLimit);
  ~TReplacePattern() override;

protected:
  void processLine(std::string& output, std::string_view line,
                   std::string_view terminator) override;
  void processLines(std::string& output, std::string_view lines) override;

private:
  struct Matcher;

  std::unique_ptr<Compiled> compile(TextEncoding encoding) override;
  Matcher& matcher();
  /// Replaces in `line` from its first match on, which the matcher's groups hold.
  void replaceInLine(std::string& output, std::string_view line, std::string_view terminator);

  std::string pattern_;
  std::string replacement_;
  TPatternOptions options_;
  ReplaceScope scope_;
};

/// Writes the lines in which a regular expression matches (`grep`) or those in which it does not
/// (`grep -v`), each with its own line end. Holds the unfinished line only.
class TLinesMatching : public TPatternLines {
public:
  enum class Keep { Matching, NotMatching };

  TLinesMatching(std::unique_ptr<TFilter> next, std::string_view pattern,
                 const TPatternOptions& options, Keep keep,
                 std::size_t lineLimit = kDefaultLineLimit);
  ~TLinesMatching() override;

protected:
  void processLine(std::string& output, std::string_view line,
                   std::string_view terminator) override;
  void processLines(std::string& output, std::string_view lines) override;

private:
  struct Matcher;

  std::unique_ptr<Compiled> compile(TextEncoding encoding) override;
  Matcher& matcher();

  std::string pattern_;
  TPatternOptions options_;
  bool keepMatching_;
};

/// "Only show lines matching": keeps the lines in which the pattern matches.
class TOnlyShowLinesMatching : public TLinesMatching {
public:
  TOnlyShowLinesMatching(std::unique_ptr<TFilter> next, std::string_view pattern,
                         const TPatternOptions& options, std::size_t lineLimit = kDefaultLineLimit)
      : TLinesMatching(std::move(next), pattern, options, Keep::Matching, lineLimit) {}
};

/// "Remove lines matching": drops the lines in which the pattern matches.
class TRemoveLinesMatching : public TLinesMatching {
public:
  TRemoveLinesMatching(std::unique_ptr<TFilter> next, std::string_view pattern,
                       const TPatternOptions& options, std::size_t lineLimit = kDefaultLineLimit)
      : TLinesMatching(std::move(next), pattern, options, Keep::NotMatching, lineLimit) {}
};

} // namespace tessik
