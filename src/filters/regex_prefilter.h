#pragma once

#include <cstddef>
#include <re2/re2.h>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// Passes over the lines of a run in which a pattern cannot match, by the texts that its matches
/// must hold (RE2's analysis of the pattern: `(ERROR|WARN).*timeout` needs "error" or "warn", and
/// "timeout"). It searches for the set of those texts that was rarest in a sample of the run, and
/// gives only the lines that hold enough of them for a match; the pattern itself still decides.
///
/// Only for case-sensitive patterns of ASCII characters without flags: RE2 gives the texts in
/// lower case, so they are searched for in either case, and under case folding a character
/// outside ASCII (the Kelvin sign) may match an ASCII letter.
class TLinePrefilter {
public:
  TLinePrefilter(const std::string& pattern, const RE2::Options& options);

  /// False when the pattern has no texts worth searching for: every line must be matched.
  bool usable() const { return !texts_.empty(); }
  /// True until most lines turn out to hold the texts without matching: then matching the rest
  /// of the run at once costs less.
  bool active() const { return active_; }

  /// Starts on a run of lines, each ended by an LF, the last byte an LF.
  void startRun(std::string_view lines);
  /// The first line from the line start `from` on in which the pattern may match: its text
  /// becomes [from, to). False when there is none.
  bool nextCandidate(std::size_t& from, std::size_t& to);
  /// The candidate that ends at `to` did not match.
  void rejected(std::size_t to);

private:
  using Mask = unsigned;
  std::size_t nextOf(std::size_t text, std::size_t from) const;
  void chooseSearched();

  std::vector<std::string> texts_;
  // Whether a line holding the texts of a mask (bit t: texts_[t]) may match.
  std::vector<bool> passes_;
  // The smallest sets of texts of which every match holds one.
  std::vector<Mask> needed_;
  Mask searched_ = 0;
  std::string_view lines_;
  // Where each searched text is next found (npos: nowhere further on).
  std::vector<std::size_t> next_;
  std::size_t runs_ = 0;
  std::size_t rejected_ = 0;
  bool active_ = true;
};

} // namespace tessik
