#include "run/preview_output.h"

#include "engine/text_format.h"
#include "io/opened_input.h"
#include "platform/file_system.h"
#include "platform/write_all.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessik {

namespace {

constexpr std::size_t kReadSize = 65536;
constexpr std::size_t kEntryBuffer = 65536;

std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The name a patch applied in the current folder finds: a path under the current folder relative
// to it (folder and wildcard arguments are expanded to full paths), any other as it is.
std::string patchName(const std::string& path) {
  // The made-up name is cut off again, leaving the current folder with its slash: in /home/u,
  // "/home/u/src/a.c" becomes "src/a.c". In the root folder the prefix is just "/" and paths stay
  // absolute.
  std::string prefix = absolutePath("x");
  prefix.pop_back();
  if (prefix.size() > 1 && path.starts_with(prefix) && path.size() > prefix.size())
    return path.substr(prefix.size());
  return path;
}

} // namespace

TPreviewReport::TPreviewReport(int fd, TPreviewMode mode, std::atomic<bool>* readerGone)
    : fd_(fd), mode_(mode), readerGone_(readerGone) {}

TPreviewReport::~TPreviewReport() {
  finish();
}

void TPreviewReport::finish() {
  const std::lock_guard lock(mutex_);
  if (finished_)
    return;
  finished_ = true;
  // Files that never came (skipped, or not opened) leave gaps: what waits goes out in order.
  for (auto& [index, waiting] : waiting_)
    writeWaiting(waiting);
  waiting_.clear();
  if (mode_ == TPreviewMode::List)
    writeOut(plural(changed_, "file", "files") + " would change, " +
             plural(unchanged_, "file", "files") + " would stay the same\n");
}

std::string TPreviewReport::takeProblem() {
  const std::lock_guard lock(mutex_);
  return std::exchange(problem_, std::string());
}

std::unique_ptr<TPreviewReport::Entry> TPreviewReport::open(std::size_t index) {
  return std::make_unique<Entry>(*this, index);
}

void TPreviewReport::describe(const std::string& path, const std::string& applied) {
  const std::lock_guard lock(mutex_);
  if (applied.empty())
    descriptions_.erase(path);
  else
    descriptions_[path] = applied;
}

std::string TPreviewReport::takeDescription(const std::string& path) {
  const std::lock_guard lock(mutex_);
  const auto found = descriptions_.find(path);
  if (found == descriptions_.end())
    return {};
  std::string applied = std::move(found->second);
  descriptions_.erase(found);
  return applied;
}

void TPreviewReport::fail(std::string problem) {
  if (!failed_)
    problem_ = std::move(problem);
  failed_ = true;
}

void TPreviewReport::writeOut(std::string_view text) {
  if (failed_)
    return;
  int error = 0;
  if (writeAll(fd_, text, error))
    return;
  // Behind `head` the reader goes away: the program ends quietly, as the standard tools do.
  if (error == EPIPE && readerGone_) {
    readerGone_->store(true);
    failed_ = true;
    return;
  }
  fail("Cannot write standard output: " + systemReason(error));
}

void TPreviewReport::writeSpool(TSpillFile& spool) {
  int error = 0;
  if (!spool.drain([this](std::string_view text) { writeOut(text); }, error))
    fail("Cannot read back a preview kept in a temporary file: " + systemReason(error));
}

void TPreviewReport::writeWaiting(Waiting& waiting) {
  if (waiting.spool)
    writeSpool(*waiting.spool);
  writeOut(waiting.rest);
}

void TPreviewReport::advance() {
  for (auto found = waiting_.find(next_); found != waiting_.end(); found = waiting_.find(next_)) {
    writeWaiting(found->second);
    waiting_.erase(found);
    ++next_;
  }
}

// An entry dropped without close(), as after an interrupted input, still has to give up its turn;
// it counts as unchanged.
TPreviewReport::Entry::~Entry() {
  if (!closed_)
    close(false);
}

void TPreviewReport::Entry::write(std::string_view text) {
  buffer_ += text;
  if (buffer_.size() >= kEntryBuffer)
    flush();
}

bool TPreviewReport::Entry::writeThroughIfOldest() {
  if (report_.next_ < index_)
    return false;
  report_.next_ = index_;
  if (spool_) {
    report_.writeSpool(*spool_);
    spool_.reset();
  }
  report_.writeOut(buffer_);
  buffer_.clear();
  return true;
}

void TPreviewReport::Entry::flush() {
  if (buffer_.empty())
    return;
  {
    const std::lock_guard lock(report_.mutex_);
    if (writeThroughIfOldest())
      return;
  }
  if (!spool_)
    spool_ = std::make_unique<TSpillFile>();
  // What the temporary file cannot take stays here.
  if (spool_->append(buffer_))
    buffer_.clear();
}

void TPreviewReport::Entry::close(bool changed) {
  closed_ = true;
  const std::lock_guard lock(report_.mutex_);
  if (changed)
    ++report_.changed_;
  else
    ++report_.unchanged_;
  if (writeThroughIfOldest()) {
    ++report_.next_;
    report_.advance();
    return;
  }
  // Less than a buffer's worth: it waits in memory, beside what went to the temporary file.
  report_.waiting_.emplace(index_, Waiting{std::move(spool_), std::move(buffer_)});
}

TPreviewOutput::TPreviewOutput(std::shared_ptr<TPreviewReport> report,
                               std::shared_ptr<StreamOriginal> before)
    : report_(std::move(report)), before_(std::move(before)) {}

TPreviewOutput::~TPreviewOutput() {
  if (fd_ >= 0)
    ::close(fd_);
}

void TPreviewOutput::setInputName(std::string_view path) {
  inputIndex_.reset();
  TGenericOutput::setInputName(path);
}

void TPreviewOutput::setInputFile(const TOpenedInput& input) {
  inputIndex_ = input.index;
  TGenericOutput::setInputFile(input);
}

void TPreviewOutput::openOutput(std::string_view name) {
  close();
  // The file's place in the run, when the input end knows it.
  std::size_t index = sequence_++;
  if (inputIndex_)
    index = *inputIndex_;
  entry_ = report_->open(index);
  label_ = before_ ? std::string(name) : patchName(inputName);
  if (!before_)
    fd_ = ::open(inputName.c_str(), O_RDONLY | O_CLOEXEC);
  TStreamDiff::ReadBefore read;
  if (before_) {
    read = [this](std::string& buffer) {
      const std::lock_guard lock(before_->mutex);
      buffer += before_->pending;
      const bool added = !before_->pending.empty();
      before_->pending.clear();
      return added || !before_->ended;
    };
  } else {
    read = [this](std::string& buffer) {
      if (fd_ < 0)
        return false;
      const std::size_t old = buffer.size();
      buffer.resize(old + kReadSize);
      ssize_t got;
      do
        got = ::read(fd_, buffer.data() + old, kReadSize);
      while (got < 0 && errno == EINTR);
      buffer.resize(old + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
      return got > 0;
    };
  }
  diff_ = std::make_unique<TStreamDiff>(label_, std::move(read),
                                        [this](std::string_view text) { entry_->write(text); });
  diff_->writeDiff = report_->mode() == TPreviewMode::Diff;
  // A file is named as patch reads it back; standard input has no name to quote.
  diff_->headerName = before_ ? label_ : diffFileName(label_);
  // As diff -u, a time after each name: the original's, for the result too, so that the same
  // run gives the same diff however its files are spread over jobs. Standard input has none.
  struct stat original {};
  if (fd_ >= 0 && fstat(fd_, &original) == 0) {
    diff_->timeBefore = diffTimeStamp(original.st_mtim);
    diff_->timeAfter = diff_->timeBefore;
  }
  TGenericOutput::openOutput(name);
}

TPieceObserver* TPreviewOutput::pieceObserver() {
  if (report_->mode() != TPreviewMode::List || fd_ < 0 || before_)
    return nullptr;
  constexpr std::size_t kProbe = 32768;
  std::string head(kProbe, '\0');
  const ssize_t got = ::pread(fd_, head.data(), head.size(), 0);
  head.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  // An original that a NUL makes binary, or that is UTF-16 or UTF-32, is compared whole.
  if (head.find('\0') != std::string::npos || !wideCharsetOf(head).empty())
    return nullptr;
  pieces_ = std::make_unique<TPieceComparison>();
  return pieces_.get();
}

bool TPreviewOutput::write(std::string_view chunk) {
  // The pieces of a file converted in pieces were compared as they were converted.
  if (diff_ && !pieces_)
    diff_->addAfter(chunk);
  return true;
}

namespace {

// What a list of changes says of a file that would change.
std::string changeLine(const std::string& label, std::uint64_t before, std::uint64_t after,
                       bool binary, std::uint64_t changedLines, const std::string& applied) {
  std::string line =
      label + ": " + std::to_string(before) + " -> " + std::to_string(after) + " bytes, ";
  line += binary ? std::string("binary") : plural(changedLines, "line", "lines") + " changed";
  if (!applied.empty())
    line += " (" + applied + ")";
  return line + "\n";
}

} // namespace

bool TPreviewOutput::endOfFile(bool interrupted) {
  const std::string applied = report_->takeDescription(inputName);
  if (pieces_ && !interrupted) {
    pieces_->finish();
    if (pieces_->differs())
      entry_->write(changeLine(label_, pieces_->sizeBefore(), pieces_->sizeAfter(),
                               pieces_->binary(), pieces_->changedLines(), applied));
    entry_->close(pieces_->differs());
  } else if (diff_ && !interrupted) {
    diff_->finish();
    if (report_->mode() == TPreviewMode::List && diff_->differs())
      entry_->write(changeLine(label_, diff_->sizeBefore(), diff_->sizeAfter(), diff_->binary(),
                               diff_->changedLines(), applied));
    entry_->close(diff_->differs());
    if (diff_->spillError() != 0)
      reportError("The difference of " + label_ + " is incomplete: part of it could not be read " +
                  "back from its temporary file: " + systemReason(diff_->spillError()));
  }
  close();
  reportProblem();
  return TGenericOutput::endOfFile(interrupted);
}

void TPreviewOutput::endRun() {
  // Every file of the run has ended when the first chain hears of the end.
  report_->finish();
  reportProblem();
  TGenericOutput::endRun();
}

void TPreviewOutput::reportProblem() {
  const std::string problem = report_->takeProblem();
  if (!problem.empty())
    reportError(problem);
}

void TPreviewOutput::close() {
  pieces_.reset();
  diff_.reset();
  entry_.reset();
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

TOriginalTee::TOriginalTee(std::unique_ptr<TFilter> next,
                           std::shared_ptr<TPreviewOutput::StreamOriginal> original)
    : TFilter(std::move(next)), original_(std::move(original)) {}

bool TOriginalTee::write(std::string_view chunk) {
  {
    // Stored before the chunk goes on, so the original text is there when its result arrives. The
    // lock ends before that too, as the reader in the preview output takes the same mutex, perhaps
    // within this very call.
    const std::lock_guard lock(original_->mutex);
    original_->pending += chunk;
  }
  return TFilter::write(chunk);
}

bool TOriginalTee::endOfFile(bool interrupted) {
  {
    const std::lock_guard lock(original_->mutex);
    // Set before passing on, so that a reader called while the output finishes learns that nothing
    // more comes.
    original_->ended = true;
  }
  return TFilter::endOfFile(interrupted);
}

void previewInsteadOfOutput(TFilter& head, const std::shared_ptr<TPreviewReport>& report) {
  TFilter* before = &head;
  while (before->getNext() && before->getNext()->getNext())
    before = before->getNext();
  if (before->getNext() && before->getNext()->writesFiles())
    before->setNext(std::make_unique<TPreviewOutput>(report));
}

} // namespace tessik
