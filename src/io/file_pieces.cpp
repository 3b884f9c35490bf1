#include "io/file_pieces.h"

#include "engine/byte_scan.h"
#include "engine/positional_input.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

namespace tessik {

namespace {

// How much of a piece a helper reads and feeds its chain at a time.
constexpr std::size_t kFeedSize = std::size_t{1} << 18;

// Line ends in `bytes` as the line filters count them: every LF, and every CR not followed by
// an LF (`crPending`: the last byte before was a CR).
std::int64_t countLineEnds(std::string_view bytes, bool& crPending) {
  std::int64_t count = std::count(bytes.begin(), bytes.end(), '\n');
  if (crPending && !bytes.empty() && bytes.front() != '\n')
    ++count;
  if (!bytes.empty())
    crPending = false;
  const char* const end = bytes.data() + bytes.size();
  for (const char* cr = bytes.data();
       (cr = static_cast<const char*>(std::memchr(cr, '\r', static_cast<std::size_t>(end - cr))));
       ++cr) {
    if (cr + 1 == end)
      crPending = true;
    else if (cr[1] != '\n')
      ++count;
  }
  return count;
}

} // namespace

/// The tail of a helper chain: keeps what the conversions give for the piece being converted.
class TPieceCollector : public TFilter {
public:
  bool write(std::string_view chunk) override {
    if (text)
      text->append(chunk);
    return true;
  }
  std::string* text = nullptr;
};

/// What a helper chain reports while it converts a piece, kept with the piece.
class TFilePieces::THelperSink : public TProgressSink {
public:
  void askQuestion() override { answer = kAnswerYes; }
  void addError(std::string_view text) override {
    if (piece)
      piece->reports.push_back({true, std::string(text)});
  }
  void addNotice(std::string_view text) override {
    if (piece)
      piece->reports.push_back({false, std::string(text)});
  }
  TPiece* piece = nullptr;
};

TFilePieces::TFilePieces(std::unique_ptr<TFilter> next,
                         std::vector<std::unique_ptr<TFilter>> helpers, std::uint64_t pieceSize)
    : TFilter(std::move(next)), pieceSize_(std::max<std::uint64_t>(pieceSize, 1)) {
  for (std::unique_ptr<TFilter>& chain : helpers) {
    if (!chain)
      continue;
    THelper helper;
    auto collector = std::make_unique<TPieceCollector>();
    helper.collector = collector.get();
    chain->lastFilter()->setNext(std::move(collector));
    helper.chain = std::move(chain);
    helper.sink = std::make_unique<THelperSink>();
    helpers_.push_back(std::move(helper));
  }
}

TFilePieces::~TFilePieces() = default;

void TFilePieces::beginRun() {
  TFilter::beginRun();
  // What the helpers would report as the run begins, the chain has reported already.
  TSilentProgressSink beginning;
  for (THelper& helper : helpers_) {
    helper.chain->attachProgress(&beginning);
    helper.chain->beginRun();
    helper.chain->attachProgress(helper.sink.get());
  }
}

void TFilePieces::endRun() {
  for (THelper& helper : helpers_)
    helper.chain->endRun();
  TFilter::endRun();
}

void TFilePieces::setInputName(std::string_view path) {
  inputName_ = path;
  TFilter::setInputName(path);
}

void TFilePieces::setTextFormat(const TTextFormat& format) {
  format_ = format;
  TFilter::setTextFormat(format);
}

void TFilePieces::beginFile() {
  whole_ = nullptr;
  TFilter::beginFile();
}

bool TFilePieces::takeWholeInput(const TPositionalInput& input) {
  if (helpers_.empty() || input.size() < 4 * pieceSize_)
    return false;
  const std::uint64_t firstEnd = boundaryFrom(input, 1);
  if (firstEnd > kFirstLineLimit)
    return false;
  firstLine_.resize(static_cast<std::size_t>(firstEnd));
  firstLine_.resize(input.readAt(0, firstLine_.data(), firstLine_.size()));
  // After a lone CR the conversions would wait for the next byte, which in a piece is not the
  // file's.
  if (firstLine_.empty() || firstLine_.back() != '\n')
    return false;
  whole_ = &input;
  observer_ = nextFilter ? nextFilter->pieceObserver() : nullptr;
  return true;
}

bool TFilePieces::write(std::string_view chunk) {
  return whole_ ? true : TFilter::write(chunk);
}

bool TFilePieces::endOfFile(bool interrupted) {
  bool written = true;
  if (whole_ && !interrupted) {
    const TPositionalInput& input = *whole_;
    whole_ = nullptr;
    written = convertInPieces(input);
  }
  whole_ = nullptr;
  observer_ = nullptr;
  format_.reset();
  return TFilter::endOfFile(interrupted || cancelled()) && written;
}

std::uint64_t TFilePieces::boundaryFrom(const TPositionalInput& input, std::uint64_t from) {
  const std::uint64_t size = input.size();
  if (from == 0 || from >= size)
    return std::min(from, size);
  std::string block(std::size_t{1} << 16, '\0');
  std::uint64_t at = from - 1;
  for (;;) {
    const std::size_t got = input.readAt(at, block.data(), block.size());
    if (got == 0)
      return size;
    const char* const begin = block.data();
    const char* const hit = findAny<'\n', '\r'>(begin, begin + got);
    if (hit == begin + got) {
      at += got;
      continue;
    }
    const std::uint64_t found = at + static_cast<std::uint64_t>(hit - begin);
    std::uint64_t boundary = found + 1;
    char next[3];
    if (*hit == '\r' && input.readAt(boundary, next, 1) == 1 && next[0] == '\n')
      ++boundary;
    // A piece that began with these bytes would take them for a byte order mark.
    if (input.readAt(boundary, next, 3) == 3 && std::string_view(next, 3) == "\xEF\xBB\xBF") {
      at = boundary;
      continue;
    }
    return boundary;
  }
}

void TFilePieces::convert(THelper& helper, const TPositionalInput& input, TPiece& piece) {
  piece.text.clear();
  piece.text.reserve(static_cast<std::size_t>(piece.end - piece.start) + kFeedSize);
  piece.reports.clear();
  piece.lines = 0;
  piece.written = true;
  piece.failure = nullptr;
  helper.sink->piece = &piece;
  helper.sink->cancelled.store(cancelled());
  helper.collector->text = &piece.text;
  TFilter& chain = *helper.chain;
  try {
    chain.setInputName(inputName_);
    if (format_)
      chain.setTextFormat(*format_);
    chain.beginFile();
    chain.openOutput(inputName_);
    if (piece.start > 0) {
      // What the file's first line teaches the conversions; its result and reports are the
      // first piece's.
      helper.collector->text = nullptr;
      helper.sink->piece = nullptr;
      chain.write(firstLine_);
      helper.collector->text = &piece.text;
      helper.sink->piece = &piece;
      // Not known yet: a piece that reports anything goes again once it is.
      chain.setFirstLine(piece.firstLine > 0 ? piece.firstLine : 2);
    }
    std::string& buffer = helper.feed;
    buffer.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(kFeedSize, piece.end - piece.start)));
    bool crPending = false;
    for (std::uint64_t at = piece.start; at < piece.end && piece.written;) {
      const std::size_t wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), piece.end - at));
      const std::size_t got = input.readAt(at, buffer.data(), wanted);
      if (got == 0)
        break;
      const std::string_view bytes(buffer.data(), got);
      piece.lines += countLineEnds(bytes, crPending);
      piece.written = chain.write(bytes);
      at += got;
    }
    if (crPending)
      ++piece.lines;
    piece.written = chain.endOfFile(false) && piece.written;
    if (piece.written && observer_)
      observer_->convertedPiece(input, piece.start, piece.end, piece.text);
  } catch (...) {
    piece.failure = std::current_exception();
  }
  helper.collector->text = nullptr;
  helper.sink->piece = nullptr;
}

void TFilePieces::work(THelper& helper, const TPositionalInput& input) {
  for (;;) {
    TPiece* piece = nullptr;
    {
      const TLock lock(mutex_);
      changed_.wait(mutex_, [this]() TSK_REQUIRES(mutex_) { return stopping_ || !queue_.empty(); });
      if (stopping_)
        return;
      piece = queue_.front();
      queue_.pop_front();
    }
    convert(helper, input, *piece);
    {
      const TLock lock(mutex_);
      piece->done = true;
    }
    changed_.notifyAll();
  }
}

bool TFilePieces::convertInPieces(const TPositionalInput& input) {
  const std::uint64_t size = input.size();
  const std::size_t window = 2 * helpers_.size();
  {
    const TLock lock(mutex_);
    pieces_.clear();
    queue_.clear();
    stopping_ = false;
  }
  std::vector<std::thread> threads;
  try {
    for (THelper& helper : helpers_)
      threads.emplace_back([this, &helper, &input] { work(helper, input); });
  } catch (const std::system_error&) {
    // The process is at its limits: the threads there are do the work; with none, this one.
  }
  const auto stopThreads = [&] {
    {
      const TLock lock(mutex_);
      stopping_ = true;
    }
    changed_.notifyAll();
    for (std::thread& thread : threads)
      thread.join();
    threads.clear();
  };

  std::uint64_t cut = 0;
  std::uint64_t done = 0;
  std::int64_t nextLine = 1;
  std::size_t inFlight = 0;
  bool written = true;
  std::exception_ptr failure;
  while (written && !failure) {
    while (inFlight < window && cut < size && !cancelled()) {
      std::uint64_t end = size;
      try {
        end = boundaryFrom(input, std::min(size, cut + pieceSize_));
      } catch (...) {
        failure = std::current_exception();
        break;
      }
      {
        const TLock lock(mutex_);
        TPiece& piece = pieces_.emplace_back();
        piece.start = cut;
        piece.end = end;
        piece.firstLine = cut == 0 ? 1 : 0;
        if (!spare_.empty()) {
          pieces_.back().text = std::move(spare_.back());
          spare_.pop_back();
        }
        queue_.push_back(&pieces_.back());
      }
      changed_.notifyAll();
      cut = end;
      ++inFlight;
    }
    if (failure)
      break;
    if (threads.empty()) {
      // No thread to be had: the oldest piece is converted here.
      TPiece* next = nullptr;
      {
        const TLock lock(mutex_);
        if (!queue_.empty()) {
          next = queue_.front();
          queue_.pop_front();
        }
      }
      if (next) {
        convert(helpers_.front(), input, *next);
        const TLock lock(mutex_);
        next->done = true;
      }
    }
    TPiece oldest;
    {
      const TLock lock(mutex_);
      if (pieces_.empty())
        break;
      changed_.wait(mutex_, [this]() TSK_REQUIRES(mutex_) { return pieces_.front().done; });
      TPiece& head = pieces_.front();
      // What it reported names lines counted from its own start: it goes again, told where it
      // begins.
      if (!head.reports.empty() && !head.failure &&
          std::max<std::int64_t>(head.firstLine, 1) != nextLine) {
        head.done = false;
        head.firstLine = nextLine;
        queue_.push_front(&head);
        changed_.notifyAll();
        continue;
      }
      oldest = std::move(head);
      pieces_.pop_front();
      --inFlight;
    }
    if (oldest.failure) {
      failure = oldest.failure;
      break;
    }
    for (const TReport& report : oldest.reports) {
      if (report.error)
        reportError(report.text);
      else if (progress)
        progress->addNotice(report.text);
    }
    written = oldest.written && nextFilter->writeConverted(oldest.text);
    {
      const TLock lock(mutex_);
      spare_.push_back(std::move(oldest.text));
    }
    nextLine += oldest.lines;
    done = oldest.end;
    if (progress) {
      progress->filePercent =
          static_cast<std::int32_t>(done * 100 / std::max<std::uint64_t>(size, 1));
      progress->showFileProgress();
    }
    if (cancelled()) {
      for (THelper& helper : helpers_)
        helper.sink->cancelled.store(true);
      written = false;
    }
  }
  stopThreads();
  {
    const TLock lock(mutex_);
    pieces_.clear();
    queue_.clear();
    spare_.clear();
  }
  if (failure)
    std::rethrow_exception(failure);
  return written || cancelled();
}

} // namespace tessik
