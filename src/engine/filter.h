#pragma once

#include "engine/text_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class TPositionalInput;
class TProgressSink;

/// Sees each piece of an input converted in pieces (TFilePieces) on the thread that converted
/// it, at the same time as other pieces on other threads.
class TPieceObserver {
public:
  virtual ~TPieceObserver() = default;
  /// `converted` is what `input`'s bytes [start, end) became.
  virtual void convertedPiece(const TPositionalInput& input, std::uint64_t start, std::uint64_t end,
                              std::string_view converted) = 0;
};
struct TOpenedInput;

/// One link of a filter chain. Text flows from the head to the tail in chunks through `write`;
/// the run's events (start and end of the run and of each input, the input's name, errors) travel
/// the same way. Every operation a filter does not override forwards to the next filter.
///
/// A filter owns the rest of its chain: destroying the head destroys every filter once, without
/// recursion, so chains of any length are safe. Chains are built from the tail forwards; each
/// constructor takes the next filter first (null for a tail).
///
/// Calling order for one run: attachProgress, beginRun, then per input setInputName, beginFile,
/// openOutput, write (at least once; the last chunk may be empty), endOfFile; finally endRun.
/// An input end that detects each input's text format announces it with setTextFormat just
/// before beginFile. A file input also calls setInputFile after setInputName.
class TFilter {
public:
  explicit TFilter(std::unique_ptr<TFilter> next = nullptr);
  virtual ~TFilter();

  TFilter(const TFilter&) = delete;
  TFilter& operator=(const TFilter&) = delete;

  /// Out: the current input's file name without its folder; answered by the output end.
  virtual void getInputName(std::string& name);
  virtual void attachProgress(TProgressSink* sink);
  virtual void setInputName(std::string_view path);
  /// What the input end found when it opened the current input (after setInputName), so that
  /// the output end need not examine the path again.
  virtual void setInputFile(const TOpenedInput& input);
  /// Passes a converted chunk on; false when the output could not write everything.
  virtual bool write(std::string_view chunk);
  /// Flushes what the filter still holds; true when all of it was written.
  virtual bool endOfFile(bool interrupted);
  /// Hands the text to the sink; dropped when no sink is attached. Not forwarded.
  virtual void reportError(std::string_view text);
  virtual void beginRun();
  virtual void endRun();
  virtual void beginFile();
  virtual void openOutput(std::string_view name);
  /// Out: the value of the variable `name` (any case); empty for an unknown name.
  virtual void expandVariable(std::string_view name, std::string& value);
  /// The format of the input about to begin, announced by an input end that detects it (between
  /// setInputName and beginFile). Filters built for "Detect per file" take it.
  virtual void setTextFormat(const TTextFormat& format);

  /// Offered by an input end whose input can be read at any place (a regular file) to the filter
  /// right behind it, after openOutput: a filter that returns true reads `input` itself, in its
  /// endOfFile, and the input end makes no write for this input. `input` stays valid until that
  /// endOfFile returns. False by default; not forwarded: only the first filter sees the input as
  /// it is.
  virtual bool takeWholeInput(const TPositionalInput& input);
  /// Text already converted by this chain's conversions (a piece of a file converted by another
  /// chain): the conversions forward it as it is, and the first filter behind them that is no
  /// conversion (TConvertedJoin), or the tail, takes it as a write.
  virtual bool writeConverted(std::string_view chunk);
  /// Asked by a filter that converts an input in pieces, after openOutput: what compares each
  /// piece with its original as it is converted (a dry run's list of changes), or null; forwarded,
  /// null at the tail.
  virtual TPieceObserver* pieceObserver();
  /// Announced after beginFile when the input is a piece of a file that begins at line `number`
  /// of the whole (counted from 1), so that what the filters report names the whole file's lines;
  /// forwarded.
  virtual void setFirstLine(std::int64_t number);

  // What the input end, a split and the run's builders need of a file output at the tail. Every
  // filter forwards them; only a file output answers.

  /// A split announces, as an input begins, that the outputs that follow are its pieces: the
  /// piece that would replace the input itself is held back until endPieces.
  virtual void beginPieces();
  /// The split ends the input: the held piece is put in place when `complete`, otherwise dropped.
  /// False when it could not be put in place; true at the tail.
  virtual bool endPieces(bool complete);
  /// Asked by the input end before the run: true when no result of `files` can land on one of
  /// them or on another's result, so that they may be converted in any order; true at the tail.
  virtual bool resultsApart(const std::vector<std::string>& files);
  /// The input end's files, before the run, in the order they are read (empty when the order
  /// cannot matter): no result may land on one still to be read.
  virtual void expectInputs(const std::vector<std::string>& files);
  /// The input end comes to `path`, one of the files expected (read or skipped).
  virtual void inputReached(const std::string& path);
  /// Out: the name the result of output `name` gets; left as it is without a file output.
  virtual void getTargetName(std::string_view name, std::string& target);
  /// True when the chain ends in a file output.
  virtual bool writesFiles();
  /// After endOfFile: true when the input's result was the input itself, byte for byte, and so
  /// was never written: the file stays as it was. False at the tail.
  virtual bool leftUnchanged();

  TFilter* getNext() const { return nextFilter.get(); }
  /// Replaces the next filter and returns the one it replaces.
  std::unique_ptr<TFilter> setNext(std::unique_ptr<TFilter> next);
  /// The last filter of the chain that starts here (this filter when it has no next).
  TFilter* lastFilter();
  /// The text with every '@NAME' replaced by its value from expandVariable.
  std::string expandMacros(std::string_view text);

protected:
  /// The next filter's write, or true at the tail.
  bool writeNext(std::string_view chunk) { return nextFilter ? nextFilter->write(chunk) : true; }
  /// The run has been asked to stop (Ctrl-C, Cancel): long work inside one input ends early.
  bool cancelled() const;

  std::unique_ptr<TFilter> nextFilter;
  TProgressSink* progress = nullptr;
};

/// Where the conversions of a chain end: text that comes as writeConverted goes on from here as
/// an ordinary write, to the filters behind the conversions (a placement guard, the output).
class TConvertedJoin : public TFilter {
public:
  using TFilter::TFilter;
  bool writeConverted(std::string_view chunk) override { return writeNext(chunk); }
  /// Only a tail right behind may compare the pieces: a filter between would change them after.
  TPieceObserver* pieceObserver() override {
    return nextFilter && !nextFilter->getNext() ? nextFilter->pieceObserver() : nullptr;
  }
};

/// `count` copies of `c`; empty when count is 0 or less.
std::string repeatChar(int count, char c);

} // namespace tessik
