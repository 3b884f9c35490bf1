#pragma once

#include <string>
#include <string_view>

namespace tessik {

/// The UTF-8 byte order mark.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

/// Takes a UTF-8 byte order mark off the start of an input, however the chunks cut it, so that a
/// filter that reorders or prefixes lines does not take it for text of the first line: the filter
/// writes the mark first, once, and converts the rest. Holds the bytes that may begin a mark until
/// they decide; reset at each input's start.
class TLeadingMark {
public:
  void reset() {
    deciding_ = true;
    held_.clear();
  }
  /// Still at the start of the input: nothing has been decided yet.
  bool deciding() const { return deciding_; }

  /// The part of `chunk` to convert now. At the start of an input the mark is taken off (`found`
  /// becomes true in that call: the caller writes kUtf8Mark before anything else) and bytes that
  /// may still begin one wait; bytes that turn out to begin none come back in front of the rest.
  /// The text is valid until the next call.
  std::string_view take(std::string_view chunk, bool& found);
  /// At the end of the input: the bytes still waiting (an input that ended inside what could
  /// have been a mark), which are text.
  std::string_view rest();

private:
  bool deciding_ = true;
  std::string held_;
};

} // namespace tessik
