#pragma once

#include "io/generic_ends.h"
#include "run/piece_comparison.h"
#include "run/spill_file.h"
#include "run/stream_diff.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tessik {

/// What a dry run shows of each file.
enum class TPreviewMode {
  /// One line per file that would change: sizes before and after, lines changed.
  List,
  /// The unified difference of each file that would change.
  Diff,
};

/// Where the previews of one run's files go: to standard output (or another descriptor), in
/// file order, however many chains convert at once. The oldest file still open writes through
/// at once; later ones wait in temporary files until those before them have ended. At the end a
/// summary line counts the files that would change and those that would stay the same. After a
/// failed write nothing more is written; the failure is handed out once, to be reported.
class TPreviewReport {
public:
  /// `readerGone`, when given, is set instead of a failure when the reader of a pipe has gone.
  TPreviewReport(int fd, TPreviewMode mode, std::atomic<bool>* readerGone = nullptr);
  ~TPreviewReport();
  TPreviewReport(const TPreviewReport&) = delete;
  TPreviewReport& operator=(const TPreviewReport&) = delete;

  TPreviewMode mode() const { return mode_; }
  /// Writes what still waits and, for a list, the summary line; the first call does, once every
  /// file has ended.
  void finish();
  /// The first failure ("Cannot write standard output: No space left on device"), once; empty
  /// when there was none or it was handed out already.
  std::string takeProblem();

  /// One file's preview, written in pieces.
  class Entry {
  public:
    Entry(TPreviewReport& report, std::size_t index) : report_(report), index_(index) {}
    ~Entry();
    void write(std::string_view text);
    /// The file has been compared; `changed` counts it as one that would change.
    void close(bool changed);

  private:
    friend class TPreviewReport;
    void flush();
    /// Under the report's lock: the oldest file still open writes what it spooled and what it
    /// holds straight out. False while a file before it is open.
    bool writeThroughIfOldest();
    TPreviewReport& report_;
    std::size_t index_;
    std::string buffer_;
    std::unique_ptr<TSpillFile> spool_;
    bool closed_ = false;
  };

  std::unique_ptr<Entry> open(std::size_t index);

  /// What was applied to the file at `path`, named after it in the list of files that would
  /// change ("a.c: 10 -> 11 bytes, 1 line changed (end_of_line=lf)"). Safe from any thread.
  void describe(const std::string& path, const std::string& applied);
  /// The description of `path`, given once; empty when none was given.
  std::string takeDescription(const std::string& path);

private:
  /// An ended file's preview: what went to its temporary file, then what did not.
  struct Waiting {
    std::unique_ptr<TSpillFile> spool;
    std::string rest;
  };
  // Under the lock, all of them.
  void writeOut(std::string_view text);
  void writeSpool(TSpillFile& spool);
  void writeWaiting(Waiting& waiting);
  void fail(std::string problem);
  /// Writes what waits for the files from `next_` on that have ended.
  void advance();

  int fd_;
  TPreviewMode mode_;
  std::atomic<bool>* readerGone_;
  std::mutex mutex_;
  std::size_t next_ = 0;
  std::map<std::size_t, Waiting> waiting_;          // ended files after next_, by index
  std::map<std::string, std::string> descriptions_; // by path, under mutex_
  std::uint64_t changed_ = 0;
  std::uint64_t unchanged_ = 0;
  bool failed_ = false;
  bool finished_ = false;
  std::string problem_; // the first failure, until handed out
};

/// The tail of a dry run's chain in place of the file output: compares each result with its
/// original as it streams and writes the preview, never writing a file. With `before` set (for
/// standard input) the original comes from there instead of the input's file.
class TPreviewOutput : public TGenericOutput {
public:
  /// The original text of a stream input, fed in as the input end reads it.
  struct StreamOriginal {
    std::mutex mutex;
    std::string pending;
    bool ended = false;
  };

  TPreviewOutput(std::shared_ptr<TPreviewReport> report,
                 std::shared_ptr<StreamOriginal> before = nullptr);
  ~TPreviewOutput() override;

  void setInputName(std::string_view path) override;
  void setInputFile(const TOpenedInput& input) override;
  void openOutput(std::string_view name) override;
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;
  void endRun() override;
  /// A list of changes of a large file converted in pieces compares piece by piece, unless the
  /// original is binary or UTF-16 or UTF-32 text.
  TPieceObserver* pieceObserver() override;

private:
  void close();
  void reportProblem();

  std::shared_ptr<TPreviewReport> report_;
  std::shared_ptr<StreamOriginal> before_;
  std::unique_ptr<TPreviewReport::Entry> entry_;
  std::unique_ptr<TStreamDiff> diff_;
  std::string label_;
  int fd_ = -1;
  std::size_t sequence_ = 0;
  std::optional<std::size_t> inputIndex_; // of the current input, from the file input
  std::unique_ptr<TPieceComparison> pieces_;
};

/// Sits right behind a stream input and hands each chunk it reads to the dry run's output too.
class TOriginalTee : public TFilter {
public:
  TOriginalTee(std::unique_ptr<TFilter> next,
               std::shared_ptr<TPreviewOutput::StreamOriginal> original);
  bool write(std::string_view chunk) override;
  bool endOfFile(bool interrupted) override;

private:
  std::shared_ptr<TPreviewOutput::StreamOriginal> original_;
};

/// Puts a preview output in place of the file output at the tail of the chain from `head`.
void previewInsteadOfOutput(TFilter& head, const std::shared_ptr<TPreviewReport>& report);

} // namespace tessik
