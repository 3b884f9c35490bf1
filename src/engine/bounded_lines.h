#pragma once

#include "engine/leading_mark.h"
#include "engine/state_machine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessik {

/// Cuts the text into lines as TProcessLines does (LF, CR, CR LF, mixed; any chunking) and hands
/// each line, without its line end, to processLine; but holds at most `lineLimit` bytes of a line.
/// A longer line is passed through unchanged as it streams, with one error naming the input and
/// the line, so no line can make a run hold an unbounded amount of text. The whole lines of a
/// chunk may be taken in one piece (processLines), which lets a filter search them at once.
///
/// A UTF-8 byte order mark at the start of an input is no text of its first line: it is written
/// first, once, and the lines are cut from the text after it.
///
/// Holds across chunks: the unfinished line, a pending CR, whether the current line is being
/// passed through and the bytes that may begin a mark. beginFile resets all of it; endOfFile
/// flushes the last line and forwards, also when the flush could not be written, so the output end
/// can clean up.
class TBoundedLines : public TGenericStateMachine {
public:
  static constexpr std::size_t kDefaultLineLimit = std::size_t{16} << 20;

  explicit TBoundedLines(std::unique_ptr<TFilter> next, std::size_t lineLimit = kDefaultLineLimit);

  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void beginFile() override;
  void setInputName(std::string_view path) override;
  /// A piece of a file: its lines are numbered from `number` in what is reported.
  void setFirstLine(std::int64_t number) override;

protected:
  /// Appends what `line` becomes to `output`; by default the line followed by `terminator`
  /// ("\n", "\r", "\r\n" or empty). `line` is valid only during the call.
  virtual void processLine(std::string& output, std::string_view line, std::string_view terminator);
  /// Appends what a run of whole lines inside one chunk becomes: `lines` holds each line with its
  /// line end, and its last byte is an LF. By default each line goes to processLine; an override
  /// must give the same output, and may hand lines to processLine itself (lineNumber then holds
  /// the number of the run's first line).
  virtual void processLines(std::string& output, std::string_view lines);

  /// The number of the line being handed over, 1 for the first line of each input.
  std::int64_t lineNumber = 1;

private:
  enum : std::int32_t { kInLine = 0, kCRPending = 1, kPassing = 2, kPassedCR = 3 };

  void endHeldLine(std::string_view terminator);
  void startPassing();

  std::string lineText_;
  std::string output_;
  std::string inputPath_;
  std::size_t lineLimit_;
  TLeadingMark mark_;
};

} // namespace tessik
