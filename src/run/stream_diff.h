#pragma once

#include "run/spill_file.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessik {

class TFilter;

/// A file name as `diff -u` writes it in a header: as it is, or, when it holds a space, a
/// control character, a double quote, a backslash or a byte above 127, in double quotes with C's
/// escapes ("a\tb", "\303\251"), as GNU diff quotes it and patch reads it back.
std::string diffFileName(std::string_view name);
/// A time as `diff -u` writes it after a name: "2024-05-01 12:00:00.123456789 +0200", local time.
std::string diffTimeStamp(const timespec& time);

/// Compares a text before and after a conversion as both stream in, and writes the difference
/// in the layout of `diff -u` (three lines of context, file names as GNU diff writes them, with
/// a tab and the time after each when times are given, so `patch -p0` applies it). Neither text
/// is held whole: lines are compared as they come, and where they differ the next few thousand
/// lines of each side are searched for the first line they share again. A hunk larger than fits
/// in memory waits in a temporary file. A side written in UTF-16 or UTF-32 (by its byte order
/// mark or its NULs) is compared as the text it holds, read as UTF-8; when only the character
/// set differs, "Text unchanged, written as UTF-16LE: NAME" says so. When either text still holds
/// a NUL byte near its start, both are compared as bytes and only whether they differ is known.
class TStreamDiff {
public:
  /// Fetches more of the text before into `buffer` (appending); returns false when it has ended.
  /// With `wait` false it may also return true having added nothing: nothing more yet.
  using ReadBefore = std::function<bool(std::string& buffer)>;
  using Sink = std::function<void(std::string_view)>;

  TStreamDiff(std::string label, ReadBefore readBefore, Sink sink);
  ~TStreamDiff();
  TStreamDiff(const TStreamDiff&) = delete;
  TStreamDiff& operator=(const TStreamDiff&) = delete;

  /// More of the text after.
  void addAfter(std::string_view chunk);
  /// The text after has ended; writes what remains.
  void finish();

  bool differs() const { return differs_; }
  bool binary() const { return binary_; }
  std::uint64_t sizeBefore() const { return beforeSize_; }
  std::uint64_t sizeAfter() const { return afterSize_; }
  /// Lines changed: per change, the larger of the lines removed and the lines added.
  std::uint64_t changedLines() const { return changedLines_; }

  /// Non-zero (an errno value) when part of a large hunk could not be read back from its
  /// temporary file: the difference written is incomplete.
  int spillError() const { return spillError_; }

  /// With false, nothing is written (only counted).
  bool writeDiff = true;
  /// The name the header gives (diffFileName of a file's); the label when empty.
  std::string headerName;
  /// The times written after the names in the header (diffTimeStamp); none when empty.
  std::string timeBefore;
  std::string timeAfter;

private:
  struct Span {
    std::size_t offset;
    std::size_t size;
  };
  struct Side {
    std::string buffer;
    std::size_t start = 0; // first byte not yet consumed
    bool ended = false;
    std::uint64_t lineNumber = 0; // lines consumed
    /// Whole lines found ahead by an earlier search, from `aheadFrom` on: searched once, not at
    /// every change near them.
    std::vector<Span> ahead;
    std::size_t aheadFrom = 0;
  };
  /// How a side's bytes become the text compared: as they are, or decoded from a wide set.
  struct Reading {
    bool decided = false;
    std::string held; // the first bytes, until they tell the set
    std::string wideSet;
    std::unique_ptr<TFilter> decoder;
  };
  void addText(Reading& reading, Side& side, std::string_view bytes, bool final);
  struct Held {
    std::string text;
    bool noNewline = false;
  };

  void process(bool final);
  /// Moves past the lines both sides share from where they stand, but for the last few.
  void skipCommonLines();
  bool decideMode(bool final);
  void processBinary();
  bool fillBefore(std::size_t bytes, bool final);
  /// The end (after its LF) of the line starting at `from`, or npos when it is not complete.
  static std::size_t lineEnd(const Side& side, std::size_t from);
  /// The next lines of `side`, at most `most`; false when more must arrive first.
  bool collect(Side& side, std::vector<Span>& lines, bool before, bool final, std::size_t most);
  /// The nearest pair of equal lines among the first few of each window.
  bool findNearSync(std::size_t& i, std::size_t& j) const;
  bool findSync(std::size_t& i, std::size_t& j);
  bool same(const Span& a, const Span& b) const;
  void change(std::size_t removed, std::size_t added);
  void common(std::string_view line);
  void openHunk();
  void closeHunk(std::size_t trailing);
  void body(char prefix, std::string_view line);
  void compact(Side& side);

  std::string label_;
  ReadBefore readBefore_;
  Reading beforeReading_, afterReading_;
  std::string rawBefore_;
  Sink sink_;
  Side before_;
  Side after_;
  enum class Mode { Unknown, Text, Binary } mode_ = Mode::Unknown;
  bool differs_ = false;
  bool binary_ = false;
  std::uint64_t beforeSize_ = 0;
  std::uint64_t afterSize_ = 0;
  std::uint64_t changedLines_ = 0;
  std::uint64_t binaryCompared_ = 0;

  // The hunk being built.
  bool inHunk_ = false;
  bool headerWritten_ = false;
  std::uint64_t hunkBeforeStart_ = 0, hunkAfterStart_ = 0;
  std::uint64_t hunkBeforeCount_ = 0, hunkAfterCount_ = 0;
  std::string body_;
  TSpillFile spill_;
  int spillError_ = 0;
  // Common lines since the last change (at most 7): context before and after changes.
  std::vector<Held> ring_;
  std::size_t ringStart_ = 0, ringSize_ = 0;

  std::vector<Span> windowBefore_, windowAfter_;
  /// The first line of windowAfter_ of each text, by a hash of it: slot i holds a line's index + 1
  /// (0: empty); open addressing, so filling it allocates nothing once it has grown.
  std::vector<std::uint32_t> firstAfter_;
  std::vector<std::uint64_t> afterHashes_;
};

} // namespace tessik
