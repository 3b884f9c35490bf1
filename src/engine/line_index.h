#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace tessik {

/// Less than, equal to or greater than 0 as line a (with its line end) sorts before, with or
/// after line b in byte order: by the bytes of their text (a text that is the start of the other
/// first), then by their line ends. Lines that compare equal are the same bytes.
int compareLineBytes(std::string_view a, std::string_view b);

/// The lines of an input held for sorting in byte order: the bytes in one block of memory, in the
/// order they came, and an index of 12 bytes per line (the first six bytes of its text, its
/// place and its length), so that holding n lines costs their bytes and 12 n more. It holds up to
/// kMostBytes bytes of lines.
///
/// Lines are cut as they come in pieces (LF, CR LF or CR; a CR at the end of a piece waits for
/// the next byte), so the unfinished line is held until addLastLine.
class TLineIndex {
public:
  TLineIndex();
  ~TLineIndex();
  TLineIndex(const TLineIndex&) = delete;
  TLineIndex& operator=(const TLineIndex&) = delete;

  /// Appends `chunk` to the unfinished line and indexes every line that ends in it.
  void addLines(std::string_view chunk);
  /// Indexes the unfinished line, if any: as it is when it ends in a CR, else followed by
  /// `suffix`.
  void addLastLine(std::string_view suffix);
  /// The line end of the most recent line that had one; empty before the first.
  std::string_view lastLineEnd() const { return lastLineEnd_; }

  static constexpr std::size_t kMostBytes = (std::size_t{1} << 32) - (std::size_t{1} << 20);

  std::size_t count() const { return count_; }
  /// The bytes held: the lines and the index.
  std::size_t memoryUse() const;
  /// Orders the indexed lines by compareLineBytes (on several threads when there are many);
  /// `dropDuplicates` keeps one of each run of equal lines.
  void sort(bool dropDuplicates);
  /// Line `i` (in the order sort left, or as added) with its line end.
  std::string_view line(std::size_t i) const;
  /// Asks the processor to fetch line `i` soon: writing the sorted lines out reads them in no
  /// order that the caches could guess.
  void prefetch(std::size_t i) const;

  /// Forgets the indexed lines but keeps the unfinished one, and the memory.
  void clearLines();
  /// Forgets everything and frees the memory.
  void release();

  struct Entry {
    // The first four bytes of the text, then the next two, as a big-endian number would hold
    // them; the length of the line end (2 bits) and of the text (14 bits; the largest value
    // means "longer: look for the line end"); the place of the line.
    std::uint32_t prefixHigh;
    std::uint16_t prefixLow;
    std::uint16_t lengths;
    std::uint32_t offset;
  };

private:
  std::size_t textLength(const Entry& entry) const;
  void grow(std::size_t bytes);
  void index(std::size_t start, std::size_t end, std::string_view lineEnd);

  // Both blocks grow by moving their pages, never by copying (growBlock).
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  Entry* entries_ = nullptr;
  std::size_t count_ = 0;
  std::size_t entryCapacity_ = 0; // in entries
  // The unfinished line starts at openStart_; the bytes before scanFrom_ hold no line end.
  std::size_t openStart_ = 0;
  std::size_t scanFrom_ = 0;
  bool pendingCR_ = false;
  std::string_view lastLineEnd_;
};

} // namespace tessik
