#include "engine/string_list.h"

#include "engine/byte_scan.h"
#include "engine/chunk_size.h"
#include "engine/text_lines.h"
#include "platform/list_file.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace tessik {

namespace {

// clear keeps the first block only when it has exactly this size.
constexpr std::size_t kBlockSize = 1 << 20;

constexpr std::string_view kLF = "\n";
constexpr std::string_view kCR = "\r";
constexpr std::string_view kCRLF = "\r\n";

} // namespace

// free matches both malloc and aligned_alloc, which newBlock chooses between.
void TTextArena::FreeBlock::operator()(char* data) const {
  std::free(data);
}

TTextArena::Block TTextArena::newBlock(std::size_t size) {
  // Blocks double with the number held, so a large input takes few of them; large ones are
  // aligned for huge pages, which spares most of the page faults of filling them.
  constexpr std::size_t kHugePage = 2 << 20;
  constexpr std::size_t kLargestGrowth = 64 << 20;
  // The cap on the shift keeps it in range however many blocks are held: none gives 1 MiB, three
  // give 8 MiB, six or more give 64 MiB.
  const std::size_t grown =
      std::min(kLargestGrowth, kBlockSize << std::min<std::size_t>(blocks_.size(), 6));
  size = std::max(size, grown);
  char* data = nullptr;
  if (size < 2 * kHugePage) {
    data = static_cast<char*>(std::malloc(size));
  } else {
    // aligned_alloc wants a multiple of the alignment, so 5 MiB becomes 6 MiB; callers take their
    // capacity from the returned size.
    size = (size + kHugePage - 1) / kHugePage * kHugePage;
    data = static_cast<char*>(std::aligned_alloc(kHugePage, size));
#if defined(MADV_HUGEPAGE)
    // Only a hint; the block works the same if it is refused.
    if (data != nullptr)
      ::madvise(data, size, MADV_HUGEPAGE);
#endif
  }
  if (data == nullptr)
    throw std::bad_alloc();
  return {std::unique_ptr<char, FreeBlock>(data), size};
}

// A text that does not fit the rest of the last block gets a new block, and that rest stays
// unused. Growing blocks_ moves the pointers, not the bytes, so earlier views hold.
std::string_view TTextArena::store(std::string_view text) {
  assert(openStart_ == used_ && "a text is being built");
  if (text.empty())
    return {};
  if (capacity_ - used_ < text.size()) {
    blocks_.push_back(newBlock(text.size()));
    capacity_ = blocks_.back().size;
    used_ = 0;
  }
  char* where = blocks_.back().data.get() + used_;
  std::memcpy(where, text.data(), text.size());
  used_ += text.size();
  // Otherwise the next appendOpen would return these bytes as part of the open text.
  openStart_ = used_;
  return {where, text.size()};
}

std::string_view TTextArena::appendOpen(std::string_view bytes) {
  const std::size_t open = used_ - openStart_;
  if (capacity_ - used_ < bytes.size()) {
    // Geometric growth, so one endless line costs linear time.
    Block block = newBlock(2 * (open + bytes.size()));
    if (open > 0)
      std::memcpy(block.data.get(), blocks_.back().data.get() + openStart_, open);
    capacity_ = block.size;
    // The old block stays, since closed texts in it are still viewed; the open bytes now start at
    // offset 0 of the new one.
    blocks_.push_back(std::move(block));
    openStart_ = 0;
    used_ = open;
  }
  char* const base = blocks_.empty() ? nullptr : blocks_.back().data.get();
  if (!bytes.empty())
    std::memcpy(base + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return {base + openStart_, used_ - openStart_};
}

// Moves only the boundary; the bytes after it stay open for the next appendOpen to continue.
void TTextArena::closeOpen(std::size_t length) {
  assert(length <= used_ - openStart_ && "closing more than is open");
  openStart_ += length;
}

void TTextArena::clear() {
  // One block of the usual size stays for the next input; a long line's own block goes.
  if (blocks_.empty() || blocks_.front().size != kBlockSize) {
    release();
    return;
  }
  blocks_.resize(1);
  capacity_ = kBlockSize;
  used_ = 0;
  openStart_ = 0;
}

void TTextArena::release() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  used_ = 0;
  openStart_ = 0;
  capacity_ = 0;
}

TMyStringList::TMyStringList(bool sorted, TDuplicates duplicates,
                             std::unique_ptr<TCollation> compare)
    : sorted_(sorted), duplicates_(duplicates),
      collation_(compare ? std::move(compare) : std::make_unique<TCollation>()) {}

TMyStringList::~TMyStringList() = default;

int TMyStringList::compare(std::string_view a, std::string_view b) const {
  return collation_->compare(a, b);
}

// Gives the order of comparing the keys byte by byte. Equal prefixes settle the first eight bytes;
// the length decides last, which also separates a key from one that goes on with zero bytes.
int TMyStringList::compareKeys(const Key& a, const Key& b) {
  if (a.prefix != b.prefix)
    return a.prefix < b.prefix ? -1 : 1;
  const std::size_t common = std::min(a.length, b.length);
  if (common > 8) {
    const int bytes = std::memcmp(a.data + 8, b.data + 8, common - 8);
    if (bytes != 0)
      return bytes;
  }
  return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

// Puts the first byte highest, so comparing integers compares bytes in order, and pads short keys
// with zeros: the bytes 61 62 give 0x6162000000000000. The bytes must outlive the key.
TMyStringList::Key TMyStringList::keyOf(std::string_view bytes) {
  Key key{0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
  for (std::size_t i = 0; i < 8; ++i)
    key.prefix = (key.prefix << 8) | (i < key.length ? key.data[i] : 0u);
  return key;
}

void TMyStringList::makeKeys(std::size_t from, std::size_t to, std::vector<Key>& keys) const {
  keys.resize(to - from);
  // Making keys is most of the cost of a sort; large lists share it among a few threads, each
  // with its own copy of the comparison and its own key storage.
  constexpr std::size_t kItemsPerThread = 16384;
  const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  // Fewer than 32768 items leave the work to the caller. For 50000 items and three or more
  // hardware threads this is 3, and the share of 16667 gives the ranges from 0, 16667 and 33334.
  const std::size_t threads = std::min({std::size_t{8}, hardware, (to - from) / kItemsPerThread});
  auto work = [&](TCollation& collation, TTextArena& arena, std::string& buffer, std::size_t begin,
                  std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      buffer.clear();
      collation.appendSortKey(items_[from + i], buffer);
      // The buffer is reused for the next item, so the key must view the arena's copy.
      keys[i] = keyOf(arena.store(buffer));
    }
  };
  if (threads < 2) {
    work(*collation_, keyTexts_, keyBuffer_, 0, to - from);
    return;
  }
  const std::size_t share = (to - from + threads - 1) / threads;
  std::vector<std::thread> helpers;
  std::vector<std::unique_ptr<TCollation>> collations;
  std::vector<std::string> buffers(threads);
  for (std::size_t t = 1; t < threads; ++t) {
    collations.push_back(collation_->clone());
    helperKeyTexts_.push_back(std::make_unique<TTextArena>());
  }
  // A failure in any share (out of memory) ends the whole sort, after every helper has stopped:
  // an exception leaving a thread would end the program.
  std::vector<std::exception_ptr> failures(threads);
  auto guarded = [&work, &failures](std::size_t slot, TCollation& collation, TTextArena& arena,
                                    std::string& buffer, std::size_t begin, std::size_t end) {
    try {
      work(collation, arena, buffer, begin, end);
    } catch (...) {
      failures[slot] = std::current_exception();
    }
  };
  for (std::size_t t = 1; t < threads; ++t) {
    const std::size_t begin = std::min(t * share, to - from);
    const std::size_t end = std::min(begin + share, to - from);
    // Picks from the arenas just added; earlier ones stay because keys_ may view them. With 5
    // arenas and 3 threads, t = 1 takes index 3.
    TTextArena& arena = *helperKeyTexts_[helperKeyTexts_.size() - threads + t];
    try {
      helpers.emplace_back(guarded, t, std::ref(*collations[t - 1]), std::ref(arena),
                           std::ref(buffers[t]), begin, end);
    } catch (const std::system_error&) {
      // No thread to be had: this one does the share itself.
      guarded(t, *collations[t - 1], arena, buffers[t], begin, end);
    }
  }
  guarded(0, *collation_, keyTexts_, keyBuffer_, 0, std::min(share, to - from));
  for (std::thread& helper : helpers)
    helper.join();
  for (const std::exception_ptr& failure : failures)
    if (failure)
      std::rethrow_exception(failure);
}

// With a and c held, adding b, c, b gives a, b, b, c, c, the last b and the new c in front of
// their equals; when duplicates are ignored it gives a, b, c with the first b and the old c.
void TMyStringList::settle() const {
  if (!sorted_ || settled_ == items_.size())
    return;
  const std::size_t added = items_.size() - settled_;
  const bool ignore = duplicates_ == TDuplicates::dupIgnore;

  // The added texts in the order one-by-one insertion leaves them: by key, and among equal keys
  // the later first (each goes in front of those equal to it) or only the first (the rest are
  // dropped).
  struct Entry {
    Key key;
    std::size_t item;
  };
  std::vector<Key> freshKeys;
  makeKeys(settled_, items_.size(), freshKeys);
  std::vector<Entry> fresh;
  fresh.reserve(added);
  for (std::size_t i = 0; i < added; ++i)
    fresh.push_back({freshKeys[i], settled_ + i});
  std::sort(fresh.begin(), fresh.end(), [ignore](const Entry& a, const Entry& b) {
    const int order = compareKeys(a.key, b.key);
    if (order != 0)
      return order < 0;
    return ignore ? a.item < b.item : a.item > b.item;
  });
  if (ignore) {
    // Keeps the first of each run, which the tie-break above made the earliest added.
    auto last = std::unique(fresh.begin(), fresh.end(), [](const Entry& a, const Entry& b) {
      return compareKeys(a.key, b.key) == 0;
    });
    fresh.erase(last, fresh.end());
  }

  // Merge with what was already in order; an added text goes in front of equal held ones, or is
  // dropped when duplicates are ignored.
  std::vector<std::string_view> items;
  std::vector<Key> keys;
  items.reserve(settled_ + fresh.size());
  keys.reserve(settled_ + fresh.size());
  std::size_t held = 0;
  for (const Entry& entry : fresh) {
    // Stops at an equal held text, so the added one lands in front of it.
    while (held < settled_ && compareKeys(keys_[held], entry.key) < 0) {
      items.push_back(items_[held]);
      keys.push_back(keys_[held]);
      ++held;
    }
    if (ignore && held < settled_ && compareKeys(keys_[held], entry.key) == 0)
      continue;
    items.push_back(items_[entry.item]);
    keys.push_back(entry.key);
  }
  for (; held < settled_; ++held) {
    items.push_back(items_[held]);
    keys.push_back(keys_[held]);
  }
  // Replaced only when all is built: if memory runs out before this, the list is unchanged and the
  // next read tries again.
  items_ = std::move(items);
  keys_ = std::move(keys);
  settled_ = items_.size();
}

void TMyStringList::Add(std::string_view text) {
  items_.push_back(texts_.store(text));
}

void TMyStringList::Insert(std::size_t index, std::string_view text) {
  assert(!sorted_ && "a sorted list chooses its own places");
  assert(index <= items_.size() && "index out of range");
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), texts_.store(text));
}

// Settles first so that index means what it does in Get. The key goes too, since keys_[i] must
// belong to items_[i]; the text's bytes stay in the arena.
void TMyStringList::Delete(std::size_t index) {
  settle();
  assert(index < items_.size() && "index out of range");
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  if (sorted_) {
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    --settled_;
  }
}

void TMyStringList::Exchange(std::size_t first, std::size_t second) {
  assert(!sorted_ && "a sorted list chooses its own places");
  std::swap(items_[first], items_[second]);
}

std::string_view TMyStringList::Get(std::size_t index) const {
  settle();
  assert(index < items_.size() && "index out of range");
  return items_[index];
}

// Texts dropped as duplicates leave the count only when settled.
std::size_t TMyStringList::Count() const {
  settle();
  return items_.size();
}

// For the chunks "ab\r" and "\ncd", the first leaves three bytes open and a pending CR; the second
// looks at byte 3, adds "ab\r\n" and leaves "cd" open.
void TMyStringList::addLines(std::string_view chunk) {
  const std::size_t seen = openLength_;
  const std::string_view open = texts_.appendOpen(chunk);
  const char* const base = open.data();
  const std::size_t size = open.size();
  std::size_t start = 0;
  std::size_t at = seen;
  auto endLine = [&](std::size_t end, std::string_view terminator) {
    items_.push_back({base + start, end - start});
    lastLineEnd_ = terminator;
    start = at = end;
  };
  if (pendingCR_ && at < size) {
    pendingCR_ = false;
    if (base[at] == '\n')
      endLine(at + 1, kCRLF);
    else
      endLine(at, kCR);
  }
  while (at < size && !pendingCR_) {
    const char* const brk = findAny<'\n', '\r'>(base + at, base + size);
    const std::size_t found = static_cast<std::size_t>(brk - base);
    if (found == size)
      break;
    if (*brk == '\n')
      endLine(found + 1, kLF);
    else if (found + 1 == size)
      pendingCR_ = true;
    else if (base[found + 1] == '\n')
      endLine(found + 2, kCRLF);
    else
      endLine(found + 1, kCR);
  }
  // Only after this may the next append move the open text, as items view the closed part.
  texts_.closeOpen(start);
  openLength_ = size - start;
}

// Keys already made are not remade, so a later change could mix two orders.
void TMyStringList::setUtf8(bool utf8) {
  collation_->setUtf8(utf8);
}

void TMyStringList::addLastLine(std::string_view suffix) {
  if (openLength_ == 0)
    return;
  const std::string_view line = texts_.appendOpen(pendingCR_ ? std::string_view() : suffix);
  items_.push_back(line);
  texts_.closeOpen(line.size());
  openLength_ = 0;
  pendingCR_ = false;
}

void TMyStringList::Clear() {
  openLength_ = 0;
  pendingCR_ = false;
  lastLineEnd_ = {};
  items_.clear();
  keys_.clear();
  settled_ = 0;
  texts_.clear();
  keyTexts_.clear();
  helperKeyTexts_.clear();
}

void TMyStringList::keepOnlyUnfinishedLine() {
  const std::string open(texts_.appendOpen({}));
  const bool pendingCR = pendingCR_;
  const std::string_view lastLineEnd = lastLineEnd_;
  Clear();
  texts_.appendOpen(open);
  openLength_ = open.size();
  pendingCR_ = pendingCR;
  lastLineEnd_ = lastLineEnd;
}

void TMyStringList::releaseMemory() {
  Clear();
  items_.shrink_to_fit();
  keys_.shrink_to_fit();
  texts_.release();
  keyTexts_.release();
}

bool TMyStringList::Find(std::string_view text, std::size_t& index) const {
  assert(sorted_ && "binary search needs a sorted list");
  // Must come before keyBuffer_ is filled, because making keys for waiting texts overwrites that
  // buffer.
  settle();
  keyBuffer_.clear();
  collation_->appendSortKey(text, keyBuffer_);
  const Key key = keyOf(keyBuffer_);
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, [](const Key& a, const Key& b) {
    return compareKeys(a, b) < 0;
  });
  // With a and c held, b gives 1 and d gives 2, both not found.
  index = static_cast<std::size_t>(at - keys_.begin());
  return at != keys_.end() && compareKeys(*at, key) == 0;
}

void TMyStringList::Sort() {
  if (sorted_ || items_.size() < 2)
    return;
  struct Entry {
    Key key;
    std::size_t item;
  };
  std::vector<Key> keys;
  makeKeys(0, items_.size(), keys);
  std::vector<Entry> entries;
  entries.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i)
    entries.push_back({keys[i], i});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int order = compareKeys(a.key, b.key);
    // The position keeps equal texts in order, which std::sort alone does not promise.
    return order != 0 ? order < 0 : a.item < b.item;
  });
  std::vector<std::string_view> items;
  items.reserve(entries.size());
  for (const Entry& entry : entries)
    items.push_back(items_[entry.item]);
  items_ = std::move(items);
  keyTexts_.clear();
  helperKeyTexts_.clear();
}

bool TMyStringList::LoadFromFile(const std::string& path, std::string& error) {
  // A failed load therefore leaves the list empty.
  Clear();
  std::string content;
  TWholeFileProblem problem;
  if (!readWholeFile(path, content, {.upToNul = true}, problem)) {
    error =
        (problem.opened ? "Cannot read file " : "Cannot open file ") + path + ": " + problem.reason;
    return false;
  }
  forEachLine(content, [this](std::string_view line) { Add(line); });
  return true;
}

TLinesWithBuffer::TLinesWithBuffer(std::unique_ptr<TFilter> next, bool sorted,
                                   bool removeDuplicates)
    : TProcessLines(std::move(next)),
      list(sorted, removeDuplicates ? TDuplicates::dupIgnore : TDuplicates::dupAccept) {}

void TLinesWithBuffer::beginFile() {
  list.Clear();
  lastTerminator.clear();
  TProcessLines::beginFile();
}

bool TLinesWithBuffer::holdLines(std::string_view chunk) {
  list.addLines(textAfterMark(chunk));
  return writeNext({});
}

void TLinesWithBuffer::holdRestOfStart() {
  if (const std::string_view rest = restOfStart(); !rest.empty())
    list.addLines(rest);
}

bool TLinesWithBuffer::takeLastLine() {
  if (const std::string_view rest = restOfStart(); !rest.empty())
    lineText.append(rest);
  if (lineText.empty() && state != 1)
    return true;
  piece_.clear();
  processLine(piece_, state == 1 ? std::string_view("\r") : std::string_view());
  lineText.clear();
  ++lineNumber;
  state = 0;
  return piece_.empty() || writeNext(piece_);
}

bool TLinesWithBuffer::writeHeld(bool backwards) {
  piece_.clear();
  const std::size_t count = list.Count();
  for (std::size_t n = 0; n < count; ++n) {
    piece_ += list.Get(backwards ? count - 1 - n : n);
    // Lines are not split, so a piece may pass the limit by part of its last line.
    if (piece_.size() >= kPieceSize) {
      if (!writeNext(piece_))
        return false;
      piece_.clear();
    }
  }
  return piece_.empty() || writeNext(piece_);
}

bool TLinesWithBuffer::endInput(bool interrupted, bool backwards) {
  holdRestOfStart();
  lastTerminator = list.lastLineEnd();
  list.addLastLine(lastTerminator);
  const bool written = writeHeld(backwards);
  list.releaseMemory();
  // Forwarded even after a failed write: the output end must still close and clean up its file.
  const bool ended = TProcessLines::endOfFile(interrupted);
  return written && ended;
}

} // namespace tessik
