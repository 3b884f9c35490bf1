#pragma once

#include "engine/bounded_lines.h"
#include "filters/regex_pattern.h"

#include <optional>
#include <string>
#include <vector>

namespace tessik {

/// Which matches of a line a replacement takes.
enum class ReplaceScope { EveryMatch, FirstMatch };

/// Replaces the matches of a regular expression in each line (the line end is not part of the
/// text matched, as with `sed`) by a replacement with group references. An empty match right
/// after a match is skipped, so `x*` puts the replacement between characters as `sed s/x*/-/g`.
/// Holds the unfinished line (up to the base's limit); beginFile forgets it. A pattern that does
/// not compile (the entries never build one) leaves the text unchanged and is reported.
class TReplacePattern : public TBoundedLines {
public:
  TReplacePattern(std::unique_ptr<TFilter> next, std::string_view pattern,
                  std::string_view replacement, const TPatternOptions& options,
                  ReplaceScope scope = ReplaceScope::EveryMatch,
                  std::size_t lineLimit = kDefaultLineLimit);

  void beginRun() override;

protected:
  void processLine(std::string& output, std::string_view line,
                   std::string_view terminator) override;
  void processLines(std::string& output, std::string_view lines) override;

private:
  TRegexPattern pattern_;
  TLineSearcher searcher_;
  TReplacement replacement_;
  ReplaceScope scope_;
  std::vector<std::string_view> groups_;
  /// Plain text replaced everywhere: every match gives this same text, wherever it is.
  std::optional<std::string> fixedReplacement_;
};

/// Writes the lines in which a regular expression matches (`grep`) or those in which it does not
/// (`grep -v`), each with its own line end. Holds the unfinished line only.
class TLinesMatching : public TBoundedLines {
public:
  enum class Keep { Matching, NotMatching };

  TLinesMatching(std::unique_ptr<TFilter> next, std::string_view pattern,
                 const TPatternOptions& options, Keep keep,
                 std::size_t lineLimit = kDefaultLineLimit);

  void beginRun() override;

protected:
  void processLine(std::string& output, std::string_view line,
                   std::string_view terminator) override;
  void processLines(std::string& output, std::string_view lines) override;

private:
  TRegexPattern pattern_;
  TLineSearcher searcher_;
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
