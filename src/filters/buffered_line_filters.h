#pragma once

#include "engine/line_index.h"
#include "engine/sorted_runs.h"
#include "engine/string_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessik {

/// How much a sort may hold in memory, and where it keeps the rest.
struct TSortSpace {
  /// Bytes of lines (and their index or keys) held before a sorted run goes to a temporary
  /// file; 0: sortMemoryBudget(0).
  std::uint64_t memoryBytes = 0;
  /// Where the temporary files go; empty: temporaryFolder().
  std::string folder;
};

/// Writes the lines of each input in the user's locale order (case-sensitive), or the reverse;
/// UTF-8 text is read as UTF-8. In the C and POSIX locales the order is that of the bytes, as
/// sort(1) has it: by the text of the lines, then by their line ends.
/// Among lines the comparison finds equal, the later line of the input comes first; with
/// removeDuplicates only the first of equal lines is kept. A last line without terminator takes
/// the one of the line before it. Holds the whole input until endOfFile, in memory up to the
/// budget of `space` and beyond it in sorted runs in temporary files, which are merged at the
/// end; beginFile empties both. A run that cannot be written is reported and the input's result
/// dropped.
class TSortLines : public TLinesWithBuffer {
public:
  TSortLines(std::unique_ptr<TFilter> next, bool reverse, bool removeDuplicates,
             TTextMode mode = TTextMode::Windows, TSortSpace space = {});

  void beginFile() override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  /// UTF-8 text is collated as UTF-8.
  void setTextFormat(const TTextFormat& format) override;

private:
  // Writes what is held so far as one sorted run; false (reported) when it cannot.
  bool spill();
  bool endByteOrder(bool interrupted);
  bool endCollated(bool interrupted);
  // Ends the input without a result, after a failure.
  bool dropResult();

  bool reverse_;
  bool removeDuplicates_;
  bool byteOrder_;
  std::uint64_t budget_;
  TLineIndex bytes_;
  TSortedRuns runs_;
  TCollation collation_;
  std::uint64_t heldBytes_ = 0;
  bool failed_ = false;
  std::string piece_;
};

/// Writes the lines of each input in a uniformly random order, drawn from the program-wide
/// generator, which the filter seeds from the clock when it is made. A last line without
/// terminator takes the one of the line before it. Holds the whole input until endOfFile;
/// beginFile empties it.
class TRandomizeLines : public TLinesWithBuffer {
public:
  explicit TRandomizeLines(std::unique_ptr<TFilter> next);

  void beginFile() override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

private:
  // Moves each line added since the last call to a uniformly drawn place among those before it.
  void shuffleNewLines();

  std::size_t shuffled_ = 0;
};

/// Writes the lines of each input last first. A last line without terminator takes the one of
/// the line before it, so a single unterminated line passes unchanged.
///
/// Offered the whole input (a regular file, by the input end in front of it), it reads the input
/// from its end in pieces, as tac does, holding a few megabytes whatever the file's size; a UTF-8
/// byte order mark at its start stays first. Otherwise (a pipe, or text a filter before it made)
/// it holds the lines in memory up to the budget of `space` and the earlier ones beyond it in a
/// temporary file that no name leads to, which it then reads from its end too. beginFile empties
/// both. A temporary file that cannot be written is reported and the input's result dropped.
class TReverseLines : public TLinesWithBuffer {
public:
  explicit TReverseLines(std::unique_ptr<TFilter> next, TSortSpace space = {});
  ~TReverseLines() override;

  void beginFile() override;
  bool takeWholeInput(const TPositionalInput& input) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

private:
  // Moves the whole lines held so far to the end of the temporary file; false (reported) when it
  // cannot.
  bool spill();
  bool endWhole(bool interrupted);
  bool endSpilled(bool interrupted);
  bool dropResult();
  void closeSpill();

  std::uint64_t budget_;
  std::string folder_;
  const TPositionalInput* whole_ = nullptr;
  std::uint64_t heldBytes_ = 0;
  int spillFd_ = -1;
  std::uint64_t spilled_ = 0;
  std::string spilledLineEnd_; // of the last line moved to the temporary file
  std::string spillBuffer_;
  bool failed_ = false;
};

/// The base of the filters that keep or drop the lines found in a comparison file. The file is
/// read once per run, at beginRun, into a sorted list without duplicates, and kept for every input
/// of the run; beginFile resets only the line state.
///
/// A comparison file that cannot be read is reported with its name and the system's reason and
/// cancels the run; the filter then passes every line unchanged, so that nothing is lost.
class TGenericLoadSpecialFile : public TLinesWithBuffer {
public:
  TGenericLoadSpecialFile(std::unique_ptr<TFilter> next, std::string comparisonFile);

  void beginRun() override;
  void beginFile() override;

protected:
  /// True when the line in lineText is in the comparison file.
  bool lineIsListed() const;

  std::string comparisonFile;
  bool loaded = false;
};

/// Writes only the lines (with their terminators) that occur in the comparison file.
class TOnlyShowLinesFoundIn : public TGenericLoadSpecialFile {
public:
  using TGenericLoadSpecialFile::TGenericLoadSpecialFile;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
};

/// Writes only the lines (with their terminators) that do not occur in the comparison file.
class TRemoveLinesFoundIn : public TGenericLoadSpecialFile {
public:
  using TGenericLoadSpecialFile::TGenericLoadSpecialFile;

protected:
  void processLine(std::string& output, std::string_view terminator) override;
};

} // namespace tessik
