#include "engine/line_index.h"

#include "engine/byte_scan.h"
#include "engine/text_format.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <system_error>
#include <thread>
#include <vector>

namespace tessik {

namespace {

constexpr int kEndShift = 14;
constexpr std::uint16_t kLongText = (1u << kEndShift) - 1;
// Bytes kept readable past the text, so that an 8-byte load at any line start stays inside.
constexpr std::size_t kPadding = 16;

std::string_view textOf(std::string_view line) {
  std::size_t length = line.size();
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
    --length;
  return line.substr(0, length);
}

int compareBytes(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (order != 0)
    return order;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The first six bytes of a text as a number that orders as they do, 0 past its end.
std::uint64_t prefixOf(const char* text, std::size_t length) {
  if (length == 0)
    return 0;
  std::uint64_t bytes;
  std::memcpy(&bytes, text, 8);
  bytes = __builtin_bswap64(bytes) >> 16;
  return length >= 6 ? bytes : bytes & (~std::uint64_t{0} << (8 * (6 - length)));
}

std::size_t endLength(const TLineIndex::Entry& entry) {
  return entry.lengths >> kEndShift;
}

} // namespace

int compareLineBytes(std::string_view a, std::string_view b) {
  const std::string_view textA = textOf(a);
  const std::string_view textB = textOf(b);
  const int order = compareBytes(textA, textB);
  if (order != 0)
    return order;
  return compareBytes(a.substr(textA.size()), b.substr(textB.size()));
}

namespace {

// A block of `capacity` bytes made `wanted` bytes long, its contents kept. Where the system can,
// its pages are moved rather than copied: a copy would hold the old block and the new at once,
// twice the lines' memory at the moment it happens, and a freed block of the heap may stay with
// the process.
void* growBlock(void* block, std::size_t capacity, std::size_t wanted) {
#if defined(__linux__)
  void* grown = block == nullptr ? ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                 : ::mremap(block, capacity, wanted, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED)
    throw std::bad_alloc();
  return grown;
#else
  (void)capacity;
  void* grown = std::realloc(block, wanted);
  if (grown == nullptr)
    throw std::bad_alloc();
  return grown;
#endif
}

void freeBlock(void* block, std::size_t capacity) {
  if (block == nullptr)
    return;
#if defined(__linux__)
  ::munmap(block, capacity);
#else
  (void)capacity;
  std::free(block);
#endif
}

// Whole pages, so that a block grown by its pages ends where its last page does.
std::size_t roundToPages(std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  return (bytes + kPage - 1) / kPage * kPage;
}

} // namespace

TLineIndex::TLineIndex() = default;

TLineIndex::~TLineIndex() {
  release();
}

std::size_t TLineIndex::memoryUse() const {
  return size_ + count_ * sizeof(Entry);
}

void TLineIndex::grow(std::size_t bytes) {
  if (size_ + bytes + kPadding <= capacity_)
    return;
  const std::size_t wanted =
      roundToPages(std::max(size_ + bytes + kPadding, capacity_ + capacity_ / 2 + 4096));
  text_ = static_cast<char*>(growBlock(text_, capacity_, wanted));
  capacity_ = wanted;
}

void TLineIndex::index(std::size_t start, std::size_t end, std::string_view lineEnd) {
  if (count_ == entryCapacity_) {
    const std::size_t wanted =
        roundToPages(std::max<std::size_t>(1024, entryCapacity_ + entryCapacity_ / 2) *
                     sizeof(Entry)) /
        sizeof(Entry);
    entries_ = static_cast<Entry*>(
        growBlock(entries_, entryCapacity_ * sizeof(Entry), wanted * sizeof(Entry)));
    entryCapacity_ = wanted;
  }
  assert(start < (std::size_t{1} << 32) && "more than kMostBytes held");
  const std::size_t length = end - start;
  const std::uint64_t prefix = prefixOf(text_ + start, length);
  entries_[count_++] = {static_cast<std::uint32_t>(prefix >> 16),
                        static_cast<std::uint16_t>(prefix),
                        static_cast<std::uint16_t>((lineEnd.size() << kEndShift) |
                                                   std::min<std::size_t>(length, kLongText)),
                        static_cast<std::uint32_t>(start)};
  lastLineEnd_ = lineEnd;
}

void TLineIndex::addLines(std::string_view chunk) {
  grow(chunk.size());
  char* const base = text_;
  if (!chunk.empty())
    std::memcpy(base + size_, chunk.data(), chunk.size());
  size_ += chunk.size();
  std::size_t at = scanFrom_;
  if (pendingCR_ && at < size_) {
    pendingCR_ = false;
    const bool crlf = base[at] == '\n';
    index(openStart_, at - 1, crlf ? "\r\n" : "\r");
    openStart_ = at = at + (crlf ? 1 : 0);
  }
  while (at < size_) {
    const char* const brk = findAny<'\n', '\r'>(base + at, base + size_);
    const auto found = static_cast<std::size_t>(brk - base);
    if (found == size_) {
      at = size_;
      break;
    }
    if (*brk == '\n') {
      index(openStart_, found, "\n");
      openStart_ = at = found + 1;
    } else if (found + 1 == size_) {
      pendingCR_ = true;
      at = size_;
    } else if (base[found + 1] == '\n') {
      index(openStart_, found, "\r\n");
      openStart_ = at = found + 2;
    } else {
      index(openStart_, found, "\r");
      openStart_ = at = found + 1;
    }
  }
  scanFrom_ = at;
}

void TLineIndex::addLastLine(std::string_view suffix) {
  if (openStart_ == size_)
    return;
  if (pendingCR_) {
    index(openStart_, size_ - 1, "\r");
  } else {
    const std::size_t end = size_;
    // The suffix is a line end: the text stays the open bytes.
    grow(suffix.size());
    std::memcpy(text_ + size_, suffix.data(), suffix.size());
    size_ += suffix.size();
    index(openStart_, end, literalLineEnd(suffix));
  }
  openStart_ = scanFrom_ = size_;
  pendingCR_ = false;
}

std::size_t TLineIndex::textLength(const Entry& entry) const {
  const std::size_t length = entry.lengths & kLongText;
  if (length < kLongText)
    return length;
  const char* start = text_ + entry.offset;
  const char* end = text_ + size_;
  return static_cast<std::size_t>(findAny<'\n', '\r'>(start, end) - start);
}

std::string_view TLineIndex::line(std::size_t i) const {
  const Entry& entry = entries_[i];
  return {text_ + entry.offset, textLength(entry) + endLength(entry)};
}

void TLineIndex::prefetch(std::size_t i) const {
  if (i < count_)
    __builtin_prefetch(text_ + entries_[i].offset);
}

void TLineIndex::sort(bool dropDuplicates) {
  Entry* const entries = entries_;
  const char* const base = text_;
  auto less = [this, base](const Entry& a, const Entry& b) {
    if (a.prefixHigh != b.prefixHigh)
      return a.prefixHigh < b.prefixHigh;
    if (a.prefixLow != b.prefixLow)
      return a.prefixLow < b.prefixLow;
    const std::size_t lengthA = textLength(a);
    const std::size_t lengthB = textLength(b);
    const std::size_t common = std::min(lengthA, lengthB);
    if (common > 6) {
      const int order = std::memcmp(base + a.offset + 6, base + b.offset + 6, common - 6);
      if (order != 0)
        return order < 0;
    }
    if (lengthA != lengthB)
      return lengthA < lengthB;
    // The same text: "" < "\n" < "\r" < "\r\n", as their bytes compare.
    const std::string_view endA(base + a.offset + lengthA, endLength(a));
    const std::string_view endB(base + b.offset + lengthB, endLength(b));
    return endA < endB;
  };

  // Spread by the first two bytes (in place), then sort the spreads on a few threads.
  constexpr std::size_t kSpreads = 65536;
  std::vector<std::size_t> starts(kSpreads + 1, 0);
  for (std::size_t i = 0; i < count_; ++i)
    ++starts[(entries[i].prefixHigh >> 16) + 1];
  for (std::size_t s = 0; s < kSpreads; ++s)
    starts[s + 1] += starts[s];
  std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t s = 0; s < kSpreads; ++s) {
    while (next[s] < starts[s + 1]) {
      Entry entry = entries[next[s]];
      std::size_t home = entry.prefixHigh >> 16;
      while (home != s) {
        std::swap(entry, entries[next[home]++]);
        home = entry.prefixHigh >> 16;
      }
      entries[next[s]++] = entry;
    }
  }
  std::vector<std::size_t> spreads;
  for (std::size_t s = 0; s < kSpreads; ++s)
    if (starts[s + 1] - starts[s] > 1)
      spreads.push_back(s);
  std::sort(spreads.begin(), spreads.end(), [&starts](std::size_t a, std::size_t b) {
    return starts[a + 1] - starts[a] > starts[b + 1] - starts[b];
  });
  std::atomic<std::size_t> taken{0};
  auto work = [&] {
    for (std::size_t t = taken++; t < spreads.size(); t = taken++)
      std::sort(entries + starts[spreads[t]], entries + starts[spreads[t] + 1], less);
  };
  constexpr std::size_t kLinesPerThread = 65536;
  const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min({std::size_t{8}, hardware, count_ / kLinesPerThread + 1});
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break; // no thread to be had: the others share the work
    }
  }
  work();
  for (std::thread& helper : helpers)
    helper.join();

  if (dropDuplicates && count_ > 1) {
    std::size_t kept = 1;
    for (std::size_t i = 1; i < count_; ++i)
      if (less(entries[kept - 1], entries[i]))
        entries[kept++] = entries[i];
    count_ = kept;
  }
}

void TLineIndex::clearLines() {
  const std::size_t open = size_ - openStart_;
  if (open > 0 && openStart_ > 0)
    std::memmove(text_, text_ + openStart_, open);
  size_ = open;
  scanFrom_ -= openStart_;
  openStart_ = 0;
  count_ = 0;
}

void TLineIndex::release() {
  freeBlock(text_, capacity_);
  freeBlock(entries_, entryCapacity_ * sizeof(Entry));
  text_ = nullptr;
  entries_ = nullptr;
  size_ = capacity_ = count_ = entryCapacity_ = 0;
  openStart_ = scanFrom_ = 0;
  pendingCR_ = false;
  lastLineEnd_ = {};
}

} // namespace tessik
