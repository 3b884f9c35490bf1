/*
 * Replaces, keeps or drops lines by a regular expression, with one compiled matcher per encoding.
 * The constructors select the first matcher through useEncoding, and a changed input format may
 * select another; both the line and the block routines work on whichever is current. Blocks of
 * lines go through a searcher that jumps from one matching line to the next, and fall back to the
 * base class when the searcher cannot be used. A pattern or replacement with an error leaves the
 * text as it was, and its message waits until the run has begun.
 */
#include "filters/regex_filters.h"

#include "engine/byte_scan.h"

namespace tessik {

namespace {

// The result indexes slots_, which has two entries. Every encoding other than UTF-8 shares slot 0.
std::size_t slotOf(TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? 1 : 0;
}

// Works on a copy, so the options stored in the filter keep the encoding they were built with.
TPatternOptions inEncoding(TPatternOptions options, TextEncoding encoding) {
  options.encoding = encoding;
  return options;
}

} // namespace

// ---- TPatternLines

TPatternLines::~TPatternLines() = default;

// The flag lives in the compiled pattern, so returning to an encoding does not repeat its message,
// while the other encoding can still report its own.
void TPatternLines::reportProblem(Compiled& compiled) {
  if (compiled.reported)
    return;
  const std::string problem = compiled.problem();
  if (problem.empty())
    return;
  compiled.reported = true;
  reportError(problem);
}

void TPatternLines::beginRun() {
  // Set before reporting, so that from here on useEncoding reports by itself. A problem found
  // during construction is reported by the next line.
  runStarted_ = true;
  reportProblem(*current_);
  TBoundedLines::beginRun();
}

void TPatternLines::setTextFormat(const TTextFormat& format) {
  if (followsInput_)
    useEncoding(format.encoding);
  TBoundedLines::setTextFormat(format);
}

void TPatternLines::useEncoding(TextEncoding encoding) {
  // A reference, so that a newly compiled pattern stays in slots_. That array owns it, and
  // current_ only points into it.
  std::unique_ptr<Compiled>& slot = slots_[slotOf(encoding)];
  if (!slot)
    slot = compile(encoding);
  current_ = slot.get();
  if (runStarted_)
    reportProblem(*current_);
}

// ---- TReplacePattern

/// The pattern and the replacement compiled for one encoding.
struct TReplacePattern::Matcher : Compiled {
  Matcher(std::string_view patternText, std::string_view replacementText,
          const TPatternOptions& options, ReplaceScope scope)
      : pattern(patternText, options), searcher(patternText, options),
        replacement(replacementText, pattern.groupCount()),
        groups(static_cast<std::size_t>(replacement.highestGroup()) + 1) {
    // The replacement can be expanded once only if no match depends on its place: FirstMatch would
    // have to stop within each line, and wholeLine would have to look at the line's edges.
    if (!searcher.literal().empty() && scope == ReplaceScope::EveryMatch && !options.wholeLine &&
        replacement.error().empty()) {
      // Slot 0 is the whole match, so a replacement that refers to it gets the literal text.
      groups[0] = searcher.literal();
      fixedReplacement.emplace();
      replacement.appendTo(*fixedReplacement, groups.data());
    }
  }

  std::string problem() const override {
    if (!pattern.ok())
      return "Invalid pattern: " + pattern.error();
    return replacement.error();
  }

  // The order of these members matters: replacement needs the group count of pattern, and groups
  // is sized from replacement. A highest group of 2 gives three slots, as slot 0 holds the whole
  // match.
  TRegexPattern pattern;
  TLineSearcher searcher;
  TReplacement replacement;
  std::vector<std::string_view> groups;
  /// Plain text replaced everywhere: every match gives this same text, wherever it is.
  std::optional<std::string> fixedReplacement;
};

TReplacePattern::TReplacePattern(std::unique_ptr<TFilter> next, std::string_view pattern,
                                 std::string_view replacement, const TPatternOptions& options,
                                 ReplaceScope scope, std::size_t lineLimit)
    : TPatternLines(std::move(next), lineLimit), pattern_(pattern), replacement_(replacement),
      options_(options), scope_(scope) {
  // Called here because compile is pure virtual in the base and cannot be reached from its
  // constructor. It also makes current_ non-null before matcher() or beginRun uses it.
  useEncoding(options.encoding);
}

TReplacePattern::~TReplacePattern() = default;

std::unique_ptr<TPatternLines::Compiled> TReplacePattern::compile(TextEncoding encoding) {
  return std::make_unique<Matcher>(pattern_, replacement_, inEncoding(options_, encoding), scope_);
}

TReplacePattern::Matcher& TReplacePattern::matcher() {
  // The cast holds because slots_ is filled only by compile, which makes nothing but this Matcher.
  return static_cast<Matcher&>(compiled());
}

void TReplacePattern::processLine(std::string& output, std::string_view line,
                                  std::string_view terminator) {
  Matcher& m = matcher();
  // A successful find leaves the first match in groups, which replaceInLine expects to find there.
  if (!m.replacement.error().empty() ||
      !m.pattern.find(line, 0, m.groups.data(), static_cast<int>(m.groups.size()))) {
    output += line;
    output += terminator;
    return;
  }
  replaceInLine(output, line, terminator);
}

void TReplacePattern::replaceInLine(std::string& output, std::string_view line,
                                    std::string_view terminator) {
  Matcher& m = matcher();
  const int count = static_cast<int>(m.groups.size());
  // The loop of a global substitution: copy up to each match, write its replacement, and never
  // take an empty match at the place where the previous match ended.
  std::size_t copied = 0;
  // No match has ended yet, so npos lets an empty match at position 0 count. Replacing a* by x in
  // "baaac" gives "xbxcx": the empty match at 4, right after "aaa", is skipped.
  std::size_t lastEnd = std::string_view::npos;
  std::size_t from = 0;
  bool found = true;
  while (found) {
    // The offset is a pointer difference, so groups[0] must view the same buffer as line.
    const std::size_t start = static_cast<std::size_t>(m.groups[0].data() - line.data());
    const std::size_t stop = start + m.groups[0].size();
    if (start == stop && start == lastEnd) {
      if (start == line.size())
        break;
      // Searching from the same place would find the same empty match again without end.
      from = m.pattern.nextCharacter(line, start);
    } else {
      output.append(line.data() + copied, start - copied);
      m.replacement.appendTo(output, m.groups.data());
      copied = stop;
      lastEnd = stop;
      from = stop;
      if (scope_ == ReplaceScope::FirstMatch)
        break;
    }
    // Equality is allowed so that an empty match at the very end of the line is still found.
    found = from <= line.size() && m.pattern.find(line, from, m.groups.data(), count);
  }
  output.append(line.data() + copied, line.size() - copied);
  output += terminator;
}

void TReplacePattern::processLines(std::string& output, std::string_view lines) {
  Matcher& m = matcher();
  if (!m.searcher.usable()) {
    TBoundedLines::processLines(output, lines);
    return;
  }
  std::size_t done = 0;
  if (m.fixedReplacement) {
    // Plain text never spans a line end, so the run is one text to replace it in.
    const std::string& literal = m.searcher.literal();
    const char* const end = lines.data() + lines.size();
    for (const char* found = findText(lines.data(), end, literal); found != end;
         found = findText(lines.data() + done, end, literal)) {
      const std::size_t at = static_cast<std::size_t>(found - lines.data());
      output.append(lines.substr(done, at - done));
      output += *m.fixedReplacement;
      // Continues behind the match in the source, so inserted text is never searched. Replacing
      // "aa" in "aaa" takes one match and leaves the last "a".
      done = at + literal.size();
    }
    output.append(lines.substr(done));
    return;
  }
  // Lines without a match are copied as they are; only the others are matched one by one.
  // The search gives each line's first match, so the line is matched again only after it.
  m.searcher.startRun(lines);
  TLineSearcher::Line line;
  while (
      m.searcher.nextMatchingLine(done, line, m.groups.data(), static_cast<int>(m.groups.size()))) {
    output.append(lines.substr(done, line.start - done));
    const std::string_view text = lines.substr(line.start, line.end - line.start);
    const std::string_view terminator = lines.substr(line.end, line.next - line.end);
    // The searcher looks only at the pattern, so a faulty replacement has to be caught here and
    // the line copied unchanged.
    if (m.replacement.error().empty()) {
      replaceInLine(output, text, terminator);
    } else {
      output += text;
      output += terminator;
    }
    done = line.next;
  }
  output.append(lines.substr(done));
}

// ---- TLinesMatching

/// The pattern compiled for one encoding.
struct TLinesMatching::Matcher : Compiled {
  Matcher(std::string_view patternText, const TPatternOptions& options)
      : pattern(patternText, options), searcher(patternText, options) {}

  std::string problem() const override {
    return pattern.ok() ? std::string() : "Invalid pattern: " + pattern.error();
  }

  TRegexPattern pattern;
  TLineSearcher searcher;
};

TLinesMatching::TLinesMatching(std::unique_ptr<TFilter> next, std::string_view pattern,
                               const TPatternOptions& options, Keep keep, std::size_t lineLimit)
    : TPatternLines(std::move(next), lineLimit), pattern_(pattern), options_(options),
      keepMatching_(keep == Keep::Matching) {
  useEncoding(options.encoding);
}

TLinesMatching::~TLinesMatching() = default;

std::unique_ptr<TPatternLines::Compiled> TLinesMatching::compile(TextEncoding encoding) {
  return std::make_unique<Matcher>(pattern_, inEncoding(options_, encoding));
}

TLinesMatching::Matcher& TLinesMatching::matcher() {
  return static_cast<Matcher&>(compiled());
}

void TLinesMatching::processLine(std::string& output, std::string_view line,
                                 std::string_view terminator) {
  // A pattern that does not compile changes nothing, whichever lines it was to keep.
  const TRegexPattern& pattern = matcher().pattern;
  // A line stays when the match result equals keepMatching_, so one test serves both modes.
  if (pattern.ok() && pattern.matchesLine(line) != keepMatching_)
    return;
  output += line;
  output += terminator;
}

void TLinesMatching::processLines(std::string& output, std::string_view lines) {
  TLineSearcher& searcher = matcher().searcher;
  if (!searcher.usable()) {
    TBoundedLines::processLines(output, lines);
    return;
  }
  // Neighbouring lines that stay go out in one piece.
  std::size_t done = 0;
  // keptFrom to keptTo is the stretch of matching lines not yet written. If lines at 0-4, 4-8 and
  // 12-16 match, the first two merge into 0-8, which goes out when the third starts at 12.
  std::size_t keptFrom = 0;
  std::size_t keptTo = 0;
  TLineSearcher::Line line;
  searcher.startRun(lines);
  while (searcher.nextMatchingLine(done, line)) {
    if (!keepMatching_) {
      // When matching lines are dropped, the text between two of them is what stays.
      output.append(lines.substr(done, line.start - done));
    } else if (line.start != keptTo) {
      output.append(lines.substr(keptFrom, keptTo - keptFrom));
      keptFrom = line.start;
    }
    keptTo = line.next;
    done = line.next;
  }
  // The last stretch is still unwritten after the loop, and is empty if no line matched. In the
  // other mode, everything behind the last matching line remains to be copied.
  if (keepMatching_)
    output.append(lines.substr(keptFrom, keptTo - keptFrom));
  else
    output.append(lines.substr(done));
}

} // namespace tessik
