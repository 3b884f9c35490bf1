#include "run/stream_diff.h"

#include "engine/text_format.h"
#include "filters/charset_conversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tessik {

namespace {

constexpr std::size_t kContext = 3;
// Seven common lines in a row end a hunk: three trail it, three may lead the next one, and the one
// between appears in neither. Six would all be shown anyway, so they stay inside one hunk.
constexpr std::size_t kRing = 2 * kContext + 1;
// How far ahead each side is searched for a line the two share again.
constexpr std::size_t kWindowLines = 4096;
constexpr std::size_t kWindowBytes = 1 << 20;
// A hunk body larger than this waits in a temporary file.
constexpr std::size_t kSpillBytes = 1 << 20;
// As diff does: a NUL byte this near the start makes a file binary.
constexpr std::size_t kBinaryProbe = 32768;
// The quick search for the next shared line tries pairs up to this distance first.
constexpr std::size_t kQuickReach = 16;
constexpr std::string_view kNoNewline = "\n\\ No newline at end of file\n";

// How much of a side tells whether it is written in UTF-16 or UTF-32.
constexpr std::size_t kWideProbe = 4096;

// The tail of a side's decoder: the text it gives goes to the side.
class TAppendTo : public TFilter {
public:
  explicit TAppendTo(std::string& text) : text_(text) {}
  bool write(std::string_view chunk) override {
    text_.append(chunk);
    return true;
  }

private:
  std::string& text_;
};

// Formats one side of a hunk header. A count of one is left out, and an empty side names the line
// before it: start 1 with count 0 gives "0,0", start 8 with count 3 gives "8,3".
std::string range(std::uint64_t start, std::uint64_t count) {
  if (count == 0)
    return std::to_string(start - 1) + ",0";
  if (count == 1)
    return std::to_string(start);
  return std::to_string(start) + "," + std::to_string(count);
}

} // namespace

std::string diffFileName(std::string_view name) {
  const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == '"' || u == '\\' || u >= 0x80;
  });
  if (plain)
    return std::string(name);
  std::string quoted = "\"";
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    constexpr std::string_view kNamed = "abtnvfr";
    if (u >= '\a' && u <= '\r') {
      quoted += '\\';
      quoted += kNamed[u - '\a'];
    } else if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (u < ' ' || u >= 0x80) {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", u);
      quoted += octal;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

std::string diffTimeStamp(const timespec& time) {
  std::tm local{};
  localtime_r(&time.tv_sec, &local);
  char seconds[32];
  char zone[8];
  std::strftime(seconds, sizeof seconds, "%Y-%m-%d %H:%M:%S", &local);
  std::strftime(zone, sizeof zone, "%z", &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%s.%09ld %s", seconds, static_cast<long>(time.tv_nsec), zone);
  return stamp;
}

TStreamDiff::TStreamDiff(std::string label, ReadBefore readBefore, Sink sink)
    : label_(std::move(label)), readBefore_(std::move(readBefore)), sink_(std::move(sink)),
      ring_(kRing) {}

TStreamDiff::~TStreamDiff() = default;

void TStreamDiff::addText(Reading& reading, Side& side, std::string_view bytes, bool final) {
  if (!reading.decided) {
    // The start alone tells, however the text came in; what comes at once is not held first.
    if (reading.held.empty() && bytes.size() >= kWideProbe) {
      reading.held.assign(bytes.substr(0, kWideProbe));
      bytes.remove_prefix(kWideProbe);
    } else {
      const std::size_t taken = std::min(bytes.size(), kWideProbe - reading.held.size());
      reading.held.append(bytes.substr(0, taken));
      bytes.remove_prefix(taken);
    }
    if (reading.held.size() < kWideProbe && !final)
      return;
    reading.decided = true;
    reading.wideSet = wideCharsetOf(reading.held);
    if (!reading.wideSet.empty()) {
      reading.decoder = std::make_unique<TConvertCharset>(std::make_unique<TAppendTo>(side.buffer),
                                                          reading.wideSet, "UTF-8",
                                                          TUnconvertible::ReplacementCharacter);
      reading.decoder->beginFile();
    }
    const std::string held = std::move(reading.held);
    reading.held.clear();
    addText(reading, side, held, final && bytes.empty());
    if (!bytes.empty())
      addText(reading, side, bytes, final);
    return;
  }
  if (!reading.decoder) {
    side.buffer.append(bytes);
    return;
  }
  reading.decoder->write(bytes);
  if (final)
    reading.decoder->endOfFile(false);
}

void TStreamDiff::addAfter(std::string_view chunk) {
  afterSize_ += chunk.size();
  addText(afterReading_, after_, chunk, false);
  process(false);
}

void TStreamDiff::finish() {
  addText(afterReading_, after_, {}, true);
  after_.ended = true;
  process(true);
  // The same text in another set is another file all the same.
  if (beforeReading_.wideSet != afterReading_.wideSet && beforeSize_ + afterSize_ > 0) {
    if (!differs_ && writeDiff && mode_ == Mode::Text) {
      sink_("Text unchanged, " +
            (afterReading_.wideSet.empty() ? "no longer written as " + beforeReading_.wideSet
                                           : "written as " + afterReading_.wideSet) +
            ": " + label_ + "\n");
    }
    differs_ = true;
  }
}

bool TStreamDiff::fillBefore(std::size_t bytes, bool final) {
  (void) final;
  while (!before_.ended && before_.buffer.size() - before_.start < bytes) {
    rawBefore_.clear();
    const bool more = readBefore_(rawBefore_);
    beforeSize_ += rawBefore_.size();
    addText(beforeReading_, before_, rawBefore_, !more);
    if (!more)
      before_.ended = true;
    else if (rawBefore_.empty())
      return false; // nothing more yet
  }
  return true;
}

// The mode is settled once, before anything is consumed, and needs a full probe of each side or
// its end. Until then the after text just gathers in its buffer.
bool TStreamDiff::decideMode(bool final) {
  if (!final && after_.buffer.size() < kBinaryProbe)
    return false;
  if (!fillBefore(kBinaryProbe, final))
    return false;
  const auto hasNul = [](const std::string& text) {
    return std::memchr(text.data(), 0, std::min(text.size(), kBinaryProbe)) != nullptr;
  };
  binary_ = hasNul(before_.buffer) || hasNul(after_.buffer);
  mode_ = binary_ ? Mode::Binary : Mode::Text;
  return true;
}

void TStreamDiff::processBinary() {
  for (;;) {
    const std::size_t have = after_.buffer.size() - after_.start;
    if (have == 0 && !after_.ended)
      return;
    if (!fillBefore(std::max<std::size_t>(have, 1), after_.ended))
      return;
    const std::size_t haveBefore = before_.buffer.size() - before_.start;
    const std::size_t n = std::min(have, haveBefore);
    if (n > 0 && std::memcmp(after_.buffer.data() + after_.start,
                             before_.buffer.data() + before_.start, n) != 0)
      differs_ = true;
    after_.start += n;
    before_.start += n;
    compact(after_);
    compact(before_);
    if (n == 0) {
      // One side has ended: whatever is left on the other makes them differ.
      if (have != haveBefore)
        differs_ = true;
      if (after_.ended && before_.ended) {
        if (differs_ && writeDiff)
          sink_("Binary result differs: " + label_ + "\n");
        return;
      }
      if (after_.ended && haveBefore > 0) {
        // Only the size of the rest matters now.
        before_.start = before_.buffer.size();
        compact(before_);
        fillBefore(1, true);
        if (before_.buffer.size() == before_.start && !before_.ended)
          return;
      }
      if (!after_.ended)
        return;
    }
  }
}

std::size_t TStreamDiff::lineEnd(const Side& side, std::size_t from) {
  const char* start = side.buffer.data() + from;
  const void* lf = std::memchr(start, '\n', side.buffer.size() - from);
  if (!lf)
    return std::string::npos;
  return static_cast<std::size_t>(static_cast<const char*>(lf) - side.buffer.data()) + 1;
}

void TStreamDiff::compact(Side& side) {
  if (side.start > (1u << 20) && side.start * 2 > side.buffer.size()) {
    side.buffer.erase(0, side.start);
    side.start = 0;
    side.ahead.clear();
  }
}

bool TStreamDiff::same(const Span& a, const Span& b) const {
  return a.size == b.size && std::memcmp(before_.buffer.data() + a.offset,
                                         after_.buffer.data() + b.offset, a.size) == 0;
}

bool TStreamDiff::collect(Side& side, std::vector<Span>& lines, bool before, bool final,
                          std::size_t most) {
  lines.clear();
  std::size_t at = side.start;
  // The whole lines found before from here on are taken as they were found.
  while (side.aheadFrom < side.ahead.size() && side.ahead[side.aheadFrom].offset < side.start)
    ++side.aheadFrom;
  if (side.aheadFrom < side.ahead.size() && side.ahead[side.aheadFrom].offset == side.start) {
    for (std::size_t k = side.aheadFrom; k < side.ahead.size(); ++k) {
      if (lines.size() >= most || at - side.start >= kWindowBytes)
        return true;
      lines.push_back(side.ahead[k]);
      at = side.ahead[k].offset + side.ahead[k].size;
    }
  } else {
    side.ahead.clear();
    side.aheadFrom = 0;
  }
  if (side.aheadFrom > 4096) {
    side.ahead.erase(side.ahead.begin(),
                     side.ahead.begin() + static_cast<std::ptrdiff_t>(side.aheadFrom));
    side.aheadFrom = 0;
  }
  for (;;) {
    if (lines.size() >= most || at - side.start >= kWindowBytes)
      return true;
    std::size_t end = lineEnd(side, at);
    while (end == std::string::npos && !side.ended) {
      if (!before)
        return final;
      const std::size_t old = side.buffer.size();
      if (!fillBefore(side.buffer.size() - side.start + 65536, final) && side.buffer.size() == old)
        return false;
      end = lineEnd(side, at);
    }
    if (end == std::string::npos) {
      if (at < side.buffer.size())
        lines.push_back({at, side.buffer.size() - at});
      return true;
    }
    lines.push_back({at, end - at});
    if (side.ahead.empty() || side.ahead.back().offset + side.ahead.back().size == at)
      side.ahead.push_back({at, end - at});
    at = end;
  }
}

// Tries pairs in order of the lines skipped on both sides together, fewest first, and among equals
// those that remove fewer lines. Distance 0 is left out because the first lines are known to
// differ. One inserted line is found at d = 1 with i = 0 and j = 1, one replaced line at d = 2
// with i = j = 1.
bool TStreamDiff::findNearSync(std::size_t& i, std::size_t& j) const {
  const std::vector<Span>& b = windowBefore_;
  const std::vector<Span>& a = windowAfter_;
  for (std::size_t d = 1; d <= kQuickReach; ++d)
    for (std::size_t k = 0; k <= d; ++k)
      if (k < b.size() && d - k < a.size() && same(b[k], a[d - k])) {
        i = k;
        j = d - k;
        return true;
      }
  return false;
}

namespace {

// A quick hash of a line, eight bytes a step.
std::uint64_t lineHash(const char* data, std::size_t size) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = size * kMultiplier;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + at, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, data + at, size - at);
  hash = (hash ^ tail) * kMultiplier;
  return hash ^ (hash >> 32);
}

} // namespace

bool TStreamDiff::findSync(std::size_t& i, std::size_t& j) {
  const std::vector<Span>& b = windowBefore_;
  const std::vector<Span>& a = windowAfter_;
  if (findNearSync(i, j))
    return true;
  std::size_t slots = 16;
  while (slots < 2 * a.size())
    slots *= 2;
  const std::size_t mask = slots - 1;
  firstAfter_.assign(slots, 0);
  afterHashes_.resize(a.size());
  const char* const after = after_.buffer.data();
  const char* const before = before_.buffer.data();
  for (std::size_t n = 0; n < a.size(); ++n) {
    const std::uint64_t hash = lineHash(after + a[n].offset, a[n].size);
    afterHashes_[n] = hash;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t held = firstAfter_[slot];
      if (held == 0) {
        firstAfter_[slot] = static_cast<std::uint32_t>(n + 1);
        break;
      }
      // The first of equal lines is the one kept.
      const Span& other = a[held - 1];
      if (afterHashes_[held - 1] == hash && other.size == a[n].size &&
          std::memcmp(after + other.offset, after + a[n].offset, other.size) == 0)
        break;
    }
  }
  std::size_t best = std::string::npos;
  for (std::size_t n = 0; n < b.size() && (best == std::string::npos || n < best); ++n) {
    const std::uint64_t hash = lineHash(before + b[n].offset, b[n].size);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t held = firstAfter_[slot];
      if (held == 0)
        break;
      const std::size_t found = held - 1;
      const Span& line = a[found];
      if (afterHashes_[found] != hash || line.size != b[n].size ||
          std::memcmp(after + line.offset, before + b[n].offset, line.size) != 0)
        continue;
      if (n + found < best && n + found > 0) {
        best = n + found;
        i = n;
        j = found;
      }
      break;
    }
  }
  return best != std::string::npos;
}

void TStreamDiff::skipCommonLines() {
  if (inHunk_)
    return;
  // The lines both sides share from here, compared a block at a time rather than a line at a
  // time; all but the last few (the context of a change that may follow) only move the count on.
  const char* const after = after_.buffer.data() + after_.start;
  const char* const before = before_.buffer.data() + before_.start;
  const std::size_t most =
      std::min(after_.buffer.size() - after_.start, before_.buffer.size() - before_.start);
  constexpr std::size_t kBlock = 4096;
  std::size_t same = 0;
  while (same + kBlock <= most && std::memcmp(after + same, before + same, kBlock) == 0)
    same += kBlock;
  if (same < kBlock * 4)
    return;
  // Whole lines only, each ending in an LF on both sides.
  const void* lastLF = memrchr(after, '\n', same);
  if (!lastLF)
    return;
  const std::size_t whole = static_cast<std::size_t>(static_cast<const char*>(lastLF) - after) + 1;
  const auto lines = static_cast<std::uint64_t>(std::count(after, after + whole, '\n'));
  if (lines <= kContext)
    return;
  // The lines skipped would only have passed through the ring of context.
  std::size_t skipped = whole;
  for (std::size_t kept = 0; kept < kContext; ++kept)
    skipped = static_cast<std::size_t>(static_cast<const char*>(memrchr(after, '\n', skipped - 1)) -
                                       after) +
              1;
  after_.start += skipped;
  before_.start += skipped;
  after_.lineNumber += lines - kContext;
  before_.lineNumber += lines - kContext;
  ringStart_ = 0;
  ringSize_ = 0;
}

void TStreamDiff::process(bool final) {
  if (mode_ == Mode::Unknown && !decideMode(final))
    return;
  if (mode_ == Mode::Binary) {
    processBinary();
    return;
  }
  for (;;) {
    compact(after_);
    compact(before_);
    skipCommonLines();
    std::size_t afterEnd = lineEnd(after_, after_.start);
    if (afterEnd == std::string::npos) {
      if (!after_.ended)
        return;
      afterEnd = after_.buffer.size();
    }
    std::size_t beforeEnd = lineEnd(before_, before_.start);
    while (beforeEnd == std::string::npos && !before_.ended) {
      const std::size_t old = before_.buffer.size();
      if (!fillBefore(before_.buffer.size() - before_.start + 65536, final) &&
          before_.buffer.size() == old)
        return;
      beforeEnd = lineEnd(before_, before_.start);
    }
    if (beforeEnd == std::string::npos)
      beforeEnd = before_.buffer.size();
    const Span afterLine{after_.start, afterEnd - after_.start};
    const Span beforeLine{before_.start, beforeEnd - before_.start};
    if (afterLine.size == 0 && beforeLine.size == 0) {
      if (inHunk_)
        closeHunk(std::min(kContext, ringSize_));
      return;
    }
    if (afterLine.size > 0 && same(beforeLine, afterLine)) {
      common(std::string_view(after_.buffer.data() + afterLine.offset, afterLine.size));
      after_.start = afterEnd;
      before_.start = beforeEnd;
      ++after_.lineNumber;
      ++before_.lineNumber;
      continue;
    }
    // Most changes are small: the next few lines are looked at before the whole window.
    if (!collect(after_, windowAfter_, false, after_.ended, kQuickReach + 1))
      return;
    if (!collect(before_, windowBefore_, true, final, kQuickReach + 1))
      return;
    std::size_t i = windowBefore_.size();
    std::size_t j = windowAfter_.size();
    if (!findNearSync(i, j)) {
      if (!collect(after_, windowAfter_, false, after_.ended, kWindowLines))
        return;
      if (!collect(before_, windowBefore_, true, final, kWindowLines))
        return;
      i = windowBefore_.size();
      j = windowAfter_.size();
      findSync(i, j);
    }
    change(i, j);
  }
}

void TStreamDiff::change(std::size_t removed, std::size_t added) {
  differs_ = true;
  changedLines_ += std::max(removed, added);
  if (!inHunk_) {
    openHunk();
  } else {
    // The common lines since the last change turn out to lie between two changes of one hunk, so
    // they are all written, at most six.
    for (std::size_t k = 0; k < ringSize_; ++k) {
      const Held& held = ring_[(ringStart_ + k) % kRing];
      body(' ', held.text);
    }
    hunkBeforeCount_ += ringSize_;
    hunkAfterCount_ += ringSize_;
    ringSize_ = 0;
  }
  for (std::size_t k = 0; k < removed; ++k)
    body('-',
         std::string_view(before_.buffer.data() + windowBefore_[k].offset, windowBefore_[k].size));
  for (std::size_t k = 0; k < added; ++k)
    body('+',
         std::string_view(after_.buffer.data() + windowAfter_[k].offset, windowAfter_[k].size));
  hunkBeforeCount_ += removed;
  hunkAfterCount_ += added;
  if (removed > 0)
    before_.start = windowBefore_[removed - 1].offset + windowBefore_[removed - 1].size;
  if (added > 0)
    after_.start = windowAfter_[added - 1].offset + windowAfter_[added - 1].size;
  // Raised last, since openHunk() works out the hunk's first lines from the numbers before the
  // change.
  before_.lineNumber += removed;
  after_.lineNumber += added;
}

void TStreamDiff::common(std::string_view line) {
  Held& slot = ring_[(ringStart_ + ringSize_) % kRing];
  ++ringSize_;
  if (writeDiff)
    slot.text.assign(line);
  if (!inHunk_ && ringSize_ > kContext) {
    ringStart_ = (ringStart_ + 1) % kRing;
    --ringSize_;
  } else if (inHunk_ && ringSize_ == kRing) {
    closeHunk(kContext);
    // The last three of the seven stay as leading context, so the start moves on by four.
    ringStart_ = (ringStart_ + kRing - kContext) % kRing;
    ringSize_ = kContext;
  }
}

void TStreamDiff::openHunk() {
  inHunk_ = true;
  hunkBeforeStart_ = before_.lineNumber - ringSize_ + 1;
  hunkAfterStart_ = after_.lineNumber - ringSize_ + 1;
  hunkBeforeCount_ = ringSize_;
  hunkAfterCount_ = ringSize_;
  for (std::size_t k = 0; k < ringSize_; ++k)
    body(' ', ring_[(ringStart_ + k) % kRing].text);
  ringSize_ = 0;
}

void TStreamDiff::body(char prefix, std::string_view line) {
  if (!writeDiff)
    return;
  body_ += prefix;
  body_ += line;
  if (line.empty() || line.back() != '\n')
    body_ += kNoNewline;
  // What the temporary file cannot take stays in memory.
  if (body_.size() >= kSpillBytes && spill_.append(body_))
    body_.clear();
}

void TStreamDiff::closeHunk(std::size_t trailing) {
  for (std::size_t k = 0; k < trailing; ++k)
    body(' ', ring_[(ringStart_ + k) % kRing].text);
  hunkBeforeCount_ += trailing;
  hunkAfterCount_ += trailing;
  inHunk_ = false;
  if (!writeDiff)
    return;
  std::string header;
  if (!headerWritten_) {
    const std::string& name = headerName.empty() ? label_ : headerName;
    header = "--- " + name + (timeBefore.empty() ? "" : "\t" + timeBefore) + "\n+++ " + name +
             (timeAfter.empty() ? "" : "\t" + timeAfter) + "\n";
    headerWritten_ = true;
  }
  header += "@@ -" + range(hunkBeforeStart_, hunkBeforeCount_) + " +" +
            range(hunkAfterStart_, hunkAfterCount_) + " @@\n";
  sink_(header);
  int error = 0;
  if (!spill_.drain(sink_, error) && spillError_ == 0)
    spillError_ = error;
  sink_(body_);
  body_.clear();
}

} // namespace tessik
