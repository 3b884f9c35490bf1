#include "filters/regex_prefilter.h"

#include "engine/byte_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <re2/filtered_re2.h>

namespace tessik {

namespace {

constexpr std::size_t kNowhere = std::string_view::npos;

bool outsideAscii(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

TLinePrefilter::TLinePrefilter(const std::string& pattern, const RE2::Options& options) {
  constexpr int kShortest = 2;
  constexpr std::size_t kMost = 6; // a table of 64 sets, and searches that still pay
  if (!options.case_sensitive() || pattern.find("(?") != std::string::npos ||
      std::any_of(pattern.begin(), pattern.end(), outsideAscii))
    return;
  re2::FilteredRE2 filter(kShortest);
  int id = 0;
  if (filter.Add(pattern, options, &id) != RE2::NoError)
    return;
  std::vector<std::string> texts;
  filter.Compile(&texts);
  if (texts.empty() || texts.size() > kMost ||
      std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find_first_of("\r\n") != std::string::npos ||
               std::any_of(text.begin(), text.end(), outsideAscii);
      }))
    return;
  const Mask all = (Mask{1} << texts.size()) - 1;
  passes_.resize(all + 1);
  for (Mask mask = 0; mask <= all; ++mask) {
    std::vector<int> held;
    for (std::size_t t = 0; t < texts.size(); ++t)
      if (mask & (Mask{1} << t))
        held.push_back(static_cast<int>(t));
    std::vector<int> passing;
    filter.AllPotentials(held, &passing);
    passes_[mask] = !passing.empty();
  }
  if (passes_[0])
    return; // a line without any of the texts may match
  // A set is needed when the lines holding every other text still cannot match.
  std::vector<Mask> bySize;
  for (Mask mask = 1; mask <= all; ++mask)
    bySize.push_back(mask);
  std::stable_sort(bySize.begin(), bySize.end(),
                   [](Mask a, Mask b) { return std::popcount(a) < std::popcount(b); });
  for (Mask mask : bySize) {
    const bool smaller = std::any_of(needed_.begin(), needed_.end(),
                                     [mask](Mask kept) { return (kept & mask) == kept; });
    if (!smaller && !passes_[all & ~mask])
      needed_.push_back(mask);
  }
  texts_ = std::move(texts);
  next_.resize(texts_.size());
  searched_ = needed_.front();
}

std::size_t TLinePrefilter::nextOf(std::size_t text, std::size_t from) const {
  const char* const base = lines_.data();
  const char* const end = base + lines_.size();
  const char* at = findTextAnyCase(base + from, end, texts_[text]);
  return at == end ? kNowhere : static_cast<std::size_t>(at - base);
}

void TLinePrefilter::chooseSearched() {
  // Occurrences in the start of the run tell which needed set is rarest.
  constexpr std::size_t kSample = 4096;
  constexpr int kEnough = 64;
  const std::string_view sample = lines_.substr(0, kSample);
  std::vector<int> counts(texts_.size(), 0);
  for (std::size_t t = 0; t < texts_.size(); ++t) {
    const char* at = sample.data();
    const char* const end = sample.data() + sample.size();
    while (counts[t] < kEnough && (at = findTextAnyCase(at, end, texts_[t])) != end) {
      ++counts[t];
      ++at;
    }
  }
  int fewest = 0;
  for (std::size_t i = 0; i < needed_.size(); ++i) {
    int count = 0;
    for (std::size_t t = 0; t < texts_.size(); ++t)
      if (needed_[i] & (Mask{1} << t))
        count += counts[t];
    if (i == 0 || count < fewest) {
      fewest = count;
      searched_ = needed_[i];
    }
  }
}

void TLinePrefilter::startRun(std::string_view lines) {
  lines_ = lines;
  rejected_ = 0;
  active_ = true;
  // A sample now and then follows the text as it changes, at little cost.
  constexpr std::size_t kRunsPerSample = 16;
  if (needed_.size() > 1 && runs_++ % kRunsPerSample == 0)
    chooseSearched();
  for (std::size_t t = 0; t < texts_.size(); ++t)
    next_[t] = searched_ & (Mask{1} << t) ? nextOf(t, 0) : kNowhere;
}

bool TLinePrefilter::nextCandidate(std::size_t& from, std::size_t& to) {
  const char* const base = lines_.data();
  for (;;) {
    std::size_t first = kNowhere;
    for (std::size_t t = 0; t < texts_.size(); ++t) {
      if (next_[t] != kNowhere && next_[t] < from)
        next_[t] = nextOf(t, from);
      first = std::min(first, next_[t]);
    }
    if (first == kNowhere)
      return false;
    if (const void* before = memrchr(base + from, '\n', first - from))
      from = static_cast<std::size_t>(static_cast<const char*>(before) - base) + 1;
    to = static_cast<std::size_t>(
        static_cast<const char*>(std::memchr(base + first, '\n', lines_.size() - first)) - base);
    // The line must also hold enough of the other texts.
    const std::string_view line = lines_.substr(from, to - from);
    Mask held = 0;
    for (std::size_t t = 0; t < texts_.size(); ++t) {
      // A searched text is in the line when its next place is.
      const bool in = searched_ & (Mask{1} << t)
                          ? next_[t] < to
                          : findTextAnyCase(line.data(), line.data() + line.size(), texts_[t]) !=
                                line.data() + line.size();
      if (in)
        held |= Mask{1} << t;
    }
    if (passes_[held])
      return true;
    from = to + 1;
  }
}

void TLinePrefilter::rejected(std::size_t to) {
  // Past a few lines, when there was a candidate that did not match for every few hundred bytes
  // read, the search costs more than it saves.
  constexpr std::size_t kBytesPerRejected = 512;
  if (++rejected_ > 8 + to / kBytesPerRejected)
    active_ = false;
}

} // namespace tessik
