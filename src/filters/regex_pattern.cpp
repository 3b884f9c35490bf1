#include "filters/regex_pattern.h"

#include "engine/byte_scan.h"
#include "filters/regex_prefilter.h"

#include <algorithm>
#include <cstring>
#include <re2/re2.h>

namespace tessik {

namespace {

RE2::Options re2Options(const TPatternOptions& options) {
  RE2::Options o;
  o.set_encoding(options.encoding == TextEncoding::Utf8 ? RE2::Options::EncodingUTF8
                                                        : RE2::Options::EncodingLatin1);
  // Leftmost-longest, as sed and grep find matches; the reason goes to the caller, not stderr.
  o.set_longest_match(true);
  o.set_log_errors(false);
  o.set_case_sensitive(!options.ignoreCase);
  return o;
}

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

} // namespace

// The member order matters: groups is sized from re, so re has to be declared, and therefore
// built, first. RE2 reports -1 groups for a pattern that failed to compile, which max turns into
// 0, leaving one slot. A pattern such as (a)(b) gets three slots, the whole match and two groups.
struct TRegexPattern::Compiled {
  Compiled(std::string_view pattern, const RE2::Options& options)
      : re(re2::StringPiece(pattern.data(), pattern.size()), options),
        groups(static_cast<std::size_t>(std::max(0, re.NumberOfCapturingGroups())) + 1) {}

  RE2 re;
  std::vector<re2::StringPiece> groups;
};

TRegexPattern::TRegexPattern(std::string_view pattern, const TPatternOptions& options)
    : options_(options), compiled_(std::make_unique<Compiled>(pattern, re2Options(options))) {
  // Plain text is found faster by a byte search, with the same matches.
  if (compiled_->re.ok())
    literal_ = plainLiteral(pattern, options);
}

TRegexPattern::~TRegexPattern() = default;

bool TRegexPattern::ok() const {
  return compiled_->re.ok();
}

const std::string& TRegexPattern::error() const {
  return compiled_->re.error();
}

int TRegexPattern::groupCount() const {
  return ok() ? compiled_->re.NumberOfCapturingGroups() : 0;
}

// Asks RE2 for no submatches, which spares it working out where the match lies. findText returns
// the end pointer when the text is absent, hence the comparison with the line's end.
bool TRegexPattern::matchesLine(std::string_view line) const {
  if (!literal_.empty())
    return options_.wholeLine ? line == literal_
                              : findText(line.data(), line.data() + line.size(), literal_) !=
                                    line.data() + line.size();
  const RE2::Anchor anchor = options_.wholeLine ? RE2::ANCHOR_BOTH : RE2::UNANCHORED;
  return ok() && compiled_->re.Match(re2::StringPiece(line.data(), line.size()), 0, line.size(),
                                     anchor, nullptr, 0);
}

// The groups array must have room for at least one entry, since a plain-text hit writes groups[0]
// whatever count says. The method is const but uses the scratch slots in compiled_, so two threads
// must not call it on the same object at once.
bool TRegexPattern::find(std::string_view line, std::size_t from, std::string_view* groups,
                         int count) const {
  if (!ok() || (options_.wholeLine && from != 0))
    return false;
  // Plain text has no groups, so after a hit the entries from 1 up are blanked rather than left
  // with values from an earlier call.
  if (!literal_.empty()) {
    std::size_t at = 0;
    if (options_.wholeLine) {
      if (line != literal_)
        return false;
    } else {
      const char* found = findText(line.data() + from, line.data() + line.size(), literal_);
      if (found == line.data() + line.size())
        return false;
      at = static_cast<std::size_t>(found - line.data());
    }
    groups[0] = line.substr(at, literal_.size());
    for (int i = 1; i < count; ++i)
      groups[i] = {};
    return true;
  }
  const RE2::Anchor anchor = options_.wholeLine ? RE2::ANCHOR_BOTH : RE2::UNANCHORED;
  // The cap protects the scratch slots when a caller asks for more entries than the pattern has
  // groups. With two groups and a count of 5, wanted is 3 and entries 3 and 4 come back empty.
  const int wanted = std::min(count, static_cast<int>(compiled_->groups.size()));
  re2::StringPiece* found = compiled_->groups.data();
  // The whole line is passed with a start offset, not a shortened view, so that assertions such as
  // \b still see the byte before from.
  if (!compiled_->re.Match(re2::StringPiece(line.data(), line.size()), from, line.size(), anchor,
                           found, wanted))
    return false;
  for (int i = 0; i < count; ++i)
    groups[i] =
        i < wanted ? std::string_view(found[i].data(), found[i].size()) : std::string_view();
  return true;
}

// Requires at < line.size(). For the bytes C3 A9 in UTF-8 text, a call at 0 returns 2. The scan
// stops at the first byte that is not a continuation, at four bytes or at the line's end, so
// broken sequences still advance by at least one byte; a stray continuation byte counts as one
// character.
std::size_t TRegexPattern::nextCharacter(std::string_view line, std::size_t at) const {
  std::size_t next = at + 1;
  if (options_.encoding == TextEncoding::Utf8 && static_cast<unsigned char>(line[at]) >= 0xC0) {
    while (next < line.size() && next - at < 4 && isContinuation(line[next]))
      ++next;
  }
  return next;
}

// The result is a view into the caller's pattern, so it has to be copied to outlive it, as both
// classes do with literal_. For example a-b is returned whole, while a.b gives an empty view.
// Refusing CR and LF is what lets nextLiteralLine assume that a hit lies within one line.
std::string_view plainLiteral(std::string_view pattern, const TPatternOptions& options) {
  if (options.ignoreCase || pattern.empty() ||
      pattern.find_first_of("\\^$.|?*+()[]{}\r\n") != std::string_view::npos)
    return {};
  return pattern;
}

namespace {

// Whether matching the pattern at line starts and ends inside a run means what it means for each
// line alone: not with the text-only anchors, any byte, quoting, or the multi-line flag.
bool searchableInRuns(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      if (i + 1 < pattern.size() &&
          std::string_view("ACzQ").find(pattern[i + 1]) != std::string_view::npos)
        return false;
      // Skips the escaped character, so that in \\A the second backslash is not taken for the
      // start of another escape and the A stays an ordinary letter.
      ++i;
    } else if (pattern.substr(i, 2) == "(?") {
      // Reads the flags up to ':' or ')', so (?im:x) is refused. A named group is scanned the same
      // way, and an m in its name also refuses the pattern; that costs only speed, since the
      // caller then matches line by line.
      for (std::size_t j = i + 2; j < pattern.size() && pattern[j] != ':' && pattern[j] != ')';
           ++j) {
        if (pattern[j] == 'm')
          return false;
      }
    }
  }
  return true;
}

} // namespace

struct TLineSearcher::Compiled {
  Compiled(const std::string& pattern, const RE2::Options& options)
      : re(pattern, options),
        found(static_cast<std::size_t>(std::max(0, re.NumberOfCapturingGroups())) + 1) {}

  RE2 re;
  std::vector<re2::StringPiece> found;
};

TLineSearcher::TLineSearcher(std::string_view pattern, const TPatternOptions& options)
    : wholeLine_(options.wholeLine) {
  // The pattern must also be one RE2 takes (in UTF-8 text: valid UTF-8).
  if (!patternError(pattern, options).empty())
    return;
  literal_ = plainLiteral(pattern, options);
  if (!literal_.empty() || options.wholeLine || pattern.starts_with('^') ||
      !searchableInRuns(pattern))
    return;
  RE2::Options inRuns = re2Options(options);
  inRuns.set_never_nl(true);
  compiled_ = std::make_unique<Compiled>("(?m)" + std::string(pattern), inRuns);
  if (!compiled_->re.ok()) {
    compiled_.reset();
    return;
  }
  prefilter_ = std::make_unique<TLinePrefilter>(std::string(pattern), inRuns);
  if (!prefilter_->usable())
    prefilter_.reset();
}

TLineSearcher::~TLineSearcher() = default;

void TLineSearcher::startRun(std::string_view lines) {
  lines_ = lines;
  searched_ = lines;
  if (compiled_ && std::memchr(lines.data(), '\r', lines.size()) != nullptr) {
    // A CR ends a line as an LF does. A CR LF pair becomes two LFs, the second of them ending an
    // empty line that is not there; nextMatchingLine passes over such lines.
    translated_.assign(lines);
    std::replace(translated_.begin(), translated_.end(), '\r', '\n');
    searched_ = translated_;
  }
  if (prefilter_)
    prefilter_->startRun(searched_);
}

bool TLineSearcher::nextMatchingLine(std::size_t from, Line& line, std::string_view* groups,
                                     int count) {
  if (!compiled_)
    return nextLiteralLine(from, line, groups, count);
  const char* const base = searched_.data();
  const re2::StringPiece text(base, searched_.size());
  const int wanted = std::clamp(count, 1, static_cast<int>(compiled_->found.size()));
  re2::StringPiece* found = compiled_->found.data();
  const re2::StringPiece& match = found[0];
  while (from < searched_.size()) {
    if (prefilter_ && prefilter_->active()) {
      std::size_t to = 0;
      if (!prefilter_->nextCandidate(from, to))
        return false;
      if (!compiled_->re.Match(text, from, to, RE2::UNANCHORED, groups ? found : nullptr,
                               groups ? wanted : 0)) {
        prefilter_->rejected(to);
        from = to + 1;
        continue;
      }
      if (!groups) {
        line.start = from;
        line.end = to;
        line.next = to + (lines_[to] == '\r' && lines_[to + 1] == '\n' ? 2 : 1);
        return true;
      }
    } else if (!compiled_->re.Match(text, from, searched_.size(), RE2::UNANCHORED, found, wanted)) {
      return false;
    }
    const std::size_t start = static_cast<std::size_t>(match.data() - base);
    if (start >= searched_.size())
      return false; // an empty match after the last line end
    const void* before = memrchr(base + from, '\n', start - from);
    line.start =
        before ? static_cast<std::size_t>(static_cast<const char*>(before) - base) + 1 : from;
    line.end = static_cast<std::size_t>(
        static_cast<const char*>(std::memchr(base + start, '\n', searched_.size() - start)) - base);
    if (line.start == line.end && line.start > 0 && lines_[line.start - 1] == '\r' &&
        lines_[line.end] == '\n') {
      from = line.end + 1; // the empty line inside a CR LF pair
      continue;
    }
    line.next = line.end + (lines_[line.end] == '\r' && lines_[line.end + 1] == '\n' ? 2 : 1);
    // The same places in the run itself (a match never holds a line end, so no CR that became
    // an LF).
    for (int i = 0; groups && i < count; ++i)
      groups[i] =
          i < wanted && found[i].data()
              ? lines_.substr(static_cast<std::size_t>(found[i].data() - base), found[i].size())
              : std::string_view();
    return true;
  }
  return false;
}

// Searches the untranslated run. With wholeLine_ and the text ab, "xab\nab\n" first hits at 1 in
// the line [0, 3), which is rejected; the search resumes at 4 and accepts [4, 6). Skipping the
// rest of a rejected line loses nothing, since a whole-line match would have been its first hit.
bool TLineSearcher::nextLiteralLine(std::size_t from, Line& line, std::string_view* groups,
                                    int count) const {
  const char* const base = lines_.data();
  const char* const end = base + lines_.size();
  while (from < lines_.size()) {
    const char* at = findText(base + from, end, literal_);
    if (at == end)
      return false;
    // The plain text holds no line end, so the line around it holds all of it.
    const char* start = base + from;
    if (const void* lf = memrchr(start, '\n', static_cast<std::size_t>(at - start)))
      start = static_cast<const char*>(lf) + 1;
    // Starts from the position after the last LF, so the two backward searches together give the
    // nearest line end of either kind.
    if (const void* cr = memrchr(start, '\r', static_cast<std::size_t>(at - start)))
      start = static_cast<const char*>(cr) + 1;
    const char* stop = findAny<'\n', '\r'>(at, end);
    line.start = static_cast<std::size_t>(start - base);
    line.end = static_cast<std::size_t>(stop - base);
    line.next = line.end + (stop[0] == '\r' && stop[1] == '\n' ? 2 : 1);
    if (!wholeLine_ || (start == at && line.end - line.start == literal_.size())) {
      for (int i = 0; groups && i < count; ++i)
        groups[i] = i == 0 ? std::string_view(at, literal_.size()) : std::string_view();
      return true;
    }
    from = line.next;
  }
  return false;
}

// Compiles the pattern in full just to learn whether it is valid. The reason is returned as a copy
// because the original dies with the local object.
std::string patternError(std::string_view pattern, const TPatternOptions& options) {
  const TRegexPattern compiled(pattern, options);
  return compiled.ok() ? std::string() : compiled.error();
}

// Splits the text into literal and group pieces: a\1b becomes "a", group 1, "b". Only the first
// error is kept. A reference above groupCount is still stored as a piece, so error() has to be
// checked before appendTo is called.
TReplacement::TReplacement(std::string_view text, int groupCount) {
  std::string literal;
  auto flush = [&] {
    if (!literal.empty())
      pieces_.push_back({-1, std::move(literal)});
    // A moved-from string has an unspecified value, so it is cleared before more literal text is
    // collected.
    literal.clear();
  };
  auto reference = [&](int group) {
    if (group > groupCount && error_.empty())
      error_ =
          "The replacement refers to group " + std::to_string(group) + ", but the pattern has " +
          (groupCount == 0
               ? std::string("no groups")
               : "only " + std::to_string(groupCount) + (groupCount == 1 ? " group" : " groups"));
    flush();
    pieces_.push_back({group, {}});
    highestGroup_ = std::max(highestGroup_, group);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size()) {
        if (error_.empty())
          error_ = "The replacement ends in a lone backslash (write \\\\ for a backslash)";
        break;
      }
      const char e = text[++i];
      if (e >= '0' && e <= '9')
        reference(e - '0');
      else if (e == '\\')
        literal += '\\';
      else if (e == 'n')
        literal += '\n';
      else if (e == 'r')
        literal += '\r';
      else if (e == 't')
        literal += '\t';
      else if (error_.empty())
        error_ = std::string("Invalid escape \\") + e +
                 " in the replacement (use \\0 to \\9, \\\\, \\n, \\r or \\t)";
    } else if (c == '$' && i + 1 < text.size()) {
      const char e = text[i + 1];
      if (e >= '0' && e <= '9') {
        reference(e - '0');
        ++i;
      } else if (e == '$') {
        literal += '$';
        ++i;
      } else if (e == '{') {
        const std::size_t close = text.find('}', i + 2);
        const std::string_view digits = close == std::string_view::npos
                                            ? std::string_view()
                                            : text.substr(i + 2, close - i - 2);
        // Four digits at most keep the value at 9999 or below, so std::stoi cannot overflow and
        // throw. The braces also separate a group from a digit after it: ${1}0 is group 1 and then
        // a 0, while ${10} is group 10.
        const bool valid = !digits.empty() && digits.size() <= 4 &&
                           digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (!valid) {
          if (error_.empty())
            error_ = "Invalid group reference in the replacement: write ${N} with a number N";
          break;
        }
        reference(std::stoi(std::string(digits)));
        i = close;
      } else {
        literal += c;
      }
    } else {
      literal += c;
    }
  }
  flush();
}

// Indexes groups without a bounds check, so the array must reach highestGroup().
void TReplacement::appendTo(std::string& output, const std::string_view* groups) const {
  for (const Piece& piece : pieces_) {
    if (piece.group < 0)
      output += piece.text;
    else
      output += groups[piece.group];
  }
}

std::string replacementFromSed(std::string_view sedText) {
  std::string text;
  text.reserve(sedText.size() + 8);
  for (std::size_t i = 0; i < sedText.size(); ++i) {
    const char c = sedText[i];
    if (c == '&') {
      text += "\\0";
    } else if (c == '\\' && i + 1 < sedText.size()) {
      const char e = sedText[++i];
      if (e != '&')
        text += '\\';
      text += e;
    } else {
      text += c;
    }
  }
  return text;
}

std::string replacementError(std::string_view replacement, int groupCount) {
  return TReplacement(replacement, groupCount).error();
}

} // namespace tessik
