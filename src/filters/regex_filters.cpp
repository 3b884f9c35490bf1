#include "filters/regex_filters.h"

#include "engine/byte_scan.h"

namespace tessik {

TReplacePattern::TReplacePattern(std::unique_ptr<TFilter> next, std::string_view pattern,
                                 std::string_view replacement, const TPatternOptions& options,
                                 ReplaceScope scope, std::size_t lineLimit)
    : TBoundedLines(std::move(next), lineLimit), pattern_(pattern, options),
      searcher_(pattern, options), replacement_(replacement, pattern_.groupCount()), scope_(scope),
      groups_(static_cast<std::size_t>(replacement_.highestGroup()) + 1) {
  if (searcher_.usable() && scope == ReplaceScope::EveryMatch && !options.wholeLine &&
      replacement_.error().empty()) {
    groups_[0] = searcher_.literal();
    fixedReplacement_.emplace();
    replacement_.appendTo(*fixedReplacement_, groups_.data());
  }
}

void TReplacePattern::beginRun() {
  if (!pattern_.ok())
    reportError("Invalid pattern: " + pattern_.error());
  else if (!replacement_.error().empty())
    reportError(replacement_.error());
  TBoundedLines::beginRun();
}

void TReplacePattern::processLine(std::string& output, std::string_view line,
                                  std::string_view terminator) {
  const int count = static_cast<int>(groups_.size());
  if (!replacement_.error().empty() || !pattern_.find(line, 0, groups_.data(), count)) {
    output += line;
    output += terminator;
    return;
  }
  // The loop of a global substitution: copy up to each match, write its replacement, and never
  // take an empty match at the place where the previous match ended.
  std::size_t copied = 0;
  std::size_t lastEnd = std::string_view::npos;
  std::size_t from = 0;
  bool found = true;
  while (found) {
    const std::size_t start = static_cast<std::size_t>(groups_[0].data() - line.data());
    const std::size_t stop = start + groups_[0].size();
    if (start == stop && start == lastEnd) {
      if (start == line.size())
        break;
      from = pattern_.nextCharacter(line, start);
    } else {
      output.append(line.data() + copied, start - copied);
      replacement_.appendTo(output, groups_.data());
      copied = stop;
      lastEnd = stop;
      from = stop;
      if (scope_ == ReplaceScope::FirstMatch)
        break;
    }
    found = from <= line.size() && pattern_.find(line, from, groups_.data(), count);
  }
  output.append(line.data() + copied, line.size() - copied);
  output += terminator;
}

void TReplacePattern::processLines(std::string& output, std::string_view lines) {
  if (!searcher_.usable()) {
    TBoundedLines::processLines(output, lines);
    return;
  }
  if (fixedReplacement_) {
    // Plain text never spans a line end, so the run is one text to replace it in.
    const std::string& literal = searcher_.literal();
    const char* const end = lines.data() + lines.size();
    std::size_t done = 0;
    for (const char* found = findText(lines.data(), end, literal); found != end;
         found = findText(lines.data() + done, end, literal)) {
      const std::size_t at = static_cast<std::size_t>(found - lines.data());
      output.append(lines.substr(done, at - done));
      output += *fixedReplacement_;
      done = at + literal.size();
    }
    output.append(lines.substr(done));
    return;
  }
  // Lines without a match are copied as they are; only the others are matched one by one.
  std::size_t done = 0;
  TLineSearcher::Line line;
  while (searcher_.nextMatchingLine(lines, done, line)) {
    output.append(lines.substr(done, line.start - done));
    processLine(output, lines.substr(line.start, line.end - line.start),
                lines.substr(line.end, line.next - line.end));
    done = line.next;
  }
  output.append(lines.substr(done));
}

TLinesMatching::TLinesMatching(std::unique_ptr<TFilter> next, std::string_view pattern,
                               const TPatternOptions& options, Keep keep, std::size_t lineLimit)
    : TBoundedLines(std::move(next), lineLimit), pattern_(pattern, options),
      searcher_(pattern, options), keepMatching_(keep == Keep::Matching) {}

void TLinesMatching::beginRun() {
  if (!pattern_.ok())
    reportError("Invalid pattern: " + pattern_.error());
  TBoundedLines::beginRun();
}

void TLinesMatching::processLine(std::string& output, std::string_view line,
                                 std::string_view terminator) {
  // A pattern that does not compile changes nothing, whichever lines it was to keep.
  if (pattern_.ok() && pattern_.matchesLine(line) != keepMatching_)
    return;
  output += line;
  output += terminator;
}

} // namespace tessik

namespace tessik {

void TLinesMatching::processLines(std::string& output, std::string_view lines) {
  if (!searcher_.usable()) {
    TBoundedLines::processLines(output, lines);
    return;
  }
  std::size_t done = 0;
  TLineSearcher::Line line;
  while (searcher_.nextMatchingLine(lines, done, line)) {
    if (keepMatching_)
      output.append(lines.substr(line.start, line.next - line.start));
    else
      output.append(lines.substr(done, line.start - done));
    done = line.next;
  }
  if (!keepMatching_)
    output.append(lines.substr(done));
}

} // namespace tessik
