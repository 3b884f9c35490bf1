#include "engine/sorted_runs.h"

#include "engine/chunk_size.h"
#include "platform/address_space.h"
#include "platform/file_system.h"
#include "platform/read_at.h"
#include "platform/write_all.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tessik {

namespace {

constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;
constexpr std::size_t kReadBuffer = std::size_t{1} << 18;

void appendLength(std::string& out, std::uint64_t length) {
  while (length >= 0x80) {
    out.push_back(static_cast<char>(0x80 | (length & 0x7F)));
    length >>= 7;
  }
  out.push_back(static_cast<char>(length));
}

} // namespace

int unnamedTemporaryFile(const std::string& folder, int& error) {
#if defined(O_TMPFILE)
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0)
    return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = errno;
    return -1;
  }
#endif
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/tessik-sort-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named < 0) {
    error = errno;
    return -1;
  }
  ::unlink(name.c_str());
  return named;
}

std::uint64_t sortMemoryBudget(std::int32_t megabytes) {
  std::uint64_t budget = 0;
  if (megabytes > 0) {
    budget = static_cast<std::uint64_t>(megabytes) << 20;
  } else {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    budget = pages > 0 && pageSize > 0
                 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4
                 : std::uint64_t{256} << 20;
  }
  // Under ulimit -v, a quarter of what the process has not mapped yet (its libraries, its
  // threads' stacks): what is reserved counts against the limit as much as what is used.
  if (const std::optional<std::uint64_t> left = addressSpaceLeft())
    budget = std::min<std::uint64_t>(budget, *left / 4);
  return budget;
}

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? std::string(folder) : std::string("/tmp");
}

TSortedRuns::TSortedRuns(std::string folder) : folder_(std::move(folder)) {}

TSortedRuns::~TSortedRuns() {
  clear();
}

void TSortedRuns::clear() {
  for (const Run& run : runs_)
    ::close(run.fd);
  runs_.clear();
  buffer_.clear();
  buffer_.shrink_to_fit();
}

bool TSortedRuns::write(std::size_t count,
                        const std::function<std::string_view(std::size_t)>& line) {
  int error = 0;
  const int fd = unnamedTemporaryFile(folder_, error);
  if (fd < 0) {
    error_ = "Cannot make a temporary file in " + folder_ + ": " + systemReason(error);
    return false;
  }
  runs_.push_back({fd, 0});
  Run& run = runs_.back();
  buffer_.clear();
  auto flush = [&] {
    if (!writeAll(fd, buffer_, error)) {
      error_ = "Cannot write a temporary file in " + folder_ + ": " + systemReason(error);
      return false;
    }
    run.size += buffer_.size();
    buffer_.clear();
    return true;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view text = line(i);
    appendLength(buffer_, text.size());
    buffer_ += text;
    if (buffer_.size() >= kWriteBuffer && !flush())
      return false;
  }
  return flush();
}

// Reads the records of one run back in order, a buffer at a time.
class TSortedRuns::Reader {
public:
  explicit Reader(const Run& run) : run_(run) {}

  /// Moves to the next line; false at the end of the run or on a read error (`error` set).
  bool next(int& error) {
    std::uint64_t length = 0;
    int shift = 0;
    std::size_t at = start_;
    for (;;) {
      if (at == buffer_.size()) {
        if (!refill(at, error))
          return false;
        continue;
      }
      const auto byte = static_cast<unsigned char>(buffer_[at++]);
      length |= std::uint64_t{byte & 0x7Fu} << shift;
      shift += 7;
      if (byte < 0x80)
        break;
    }
    while (buffer_.size() - at < length)
      if (!refill(at, error)) {
        if (error == 0)
          error = EIO; // a run cut short
        return false;
      }
    line_ = std::string_view(buffer_).substr(at, length);
    start_ = at + length;
    return true;
  }
  std::string_view line() const { return line_; }

private:
  // Keeps what is unread from `at` on and reads more after it; `at` follows the move.
  bool refill(std::size_t& at, int& error) {
    if (read_ == run_.size)
      return false;
    buffer_.erase(0, start_);
    at -= start_;
    start_ = 0;
    const std::size_t have = buffer_.size();
    const std::size_t want = std::max(kReadBuffer, have);
    buffer_.resize(have + want);
    const ssize_t got = readBytesAt(run_.fd, buffer_.data() + have, want, read_);
    if (got <= 0) {
      buffer_.resize(have);
      error = got < 0 ? errno : EIO;
      return false;
    }
    buffer_.resize(have + static_cast<std::size_t>(got));
    read_ += static_cast<std::uint64_t>(got);
    return true;
  }

  const Run& run_;
  std::string buffer_;
  std::size_t start_ = 0;
  std::uint64_t read_ = 0;
  std::string_view line_;
};

bool TSortedRuns::merge(const MergeRule& rule, std::size_t count,
                        const std::function<std::string_view(std::size_t)>& line,
                        const std::function<bool(std::string_view)>& output,
                        const std::function<bool()>& stop) {
  std::vector<Reader> readers;
  readers.reserve(runs_.size());
  for (const Run& run : runs_)
    readers.emplace_back(run);
  const std::size_t memory = readers.size();
  std::size_t inMemory = 0;
  auto current = [&](std::size_t source) {
    return source == memory ? line(inMemory) : readers[source].line();
  };
  int error = 0;
  auto advance = [&](std::size_t source) {
    if (source == memory)
      return ++inMemory < count;
    return readers[source].next(error);
  };
  // The heap's top is the source whose line goes out next.
  auto after = [&](std::size_t a, std::size_t b) {
    const int order = rule.compare(current(a), current(b));
    if (order != 0)
      return order > 0;
    const bool latest = !rule.dropDuplicates && rule.latestFirst;
    return latest ? a < b : a > b;
  };
  std::vector<std::size_t> heap;
  for (std::size_t source = 0; source < memory; ++source) {
    if (readers[source].next(error))
      heap.push_back(source);
    else if (error != 0)
      break;
  }
  if (count > 0)
    heap.push_back(memory);
  std::make_heap(heap.begin(), heap.end(), after);

  std::string piece;
  std::string previous;
  bool havePrevious = false;
  std::size_t sinceCheck = 0;
  while (!heap.empty() && error == 0) {
    std::pop_heap(heap.begin(), heap.end(), after);
    const std::size_t source = heap.back();
    const std::string_view text = current(source);
    if (!(rule.dropDuplicates && havePrevious && rule.compare(previous, text) == 0)) {
      piece += text;
      if (rule.dropDuplicates) {
        previous.assign(text);
        havePrevious = true;
      }
    }
    if (piece.size() >= kPieceSize) {
      if (!output(piece))
        return false;
      piece.clear();
    }
    if (advance(source))
      std::push_heap(heap.begin(), heap.end(), after);
    else
      heap.pop_back();
    if (++sinceCheck == 4096) {
      sinceCheck = 0;
      if (stop())
        return false;
    }
  }
  if (error != 0) {
    error_ = "Cannot read a temporary file in " + folder_ + ": " + systemReason(error);
    return false;
  }
  return piece.empty() || output(piece);
}

} // namespace tessik
