#pragma once

#include "engine/process_lines.h"
#include "platform/collation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// Append-only storage for texts that must stay where they are: a stored text is never moved, so
/// views of it stay valid until clear. Texts are kept in blocks, so growing never copies what is
/// already held.
class TTextArena {
public:
  /// A copy of `text` that lives until clear or release.
  std::string_view store(std::string_view text);
  /// Appends to the open text (the one being built) and returns all of it. The open text may move
  /// to a fresh block to stay in one piece; closed texts never move.
  std::string_view appendOpen(std::string_view bytes);
  /// Closes the first `length` bytes of the open text: they stay where they are for good.
  void closeOpen(std::size_t length);
  /// Forgets every text; keeps one block for reuse.
  void clear();
  /// Forgets every text and frees all memory.
  void release();

private:
  struct FreeBlock {
    void operator()(char* data) const;
  };
  struct Block {
    std::unique_ptr<char, FreeBlock> data;
    std::size_t size;
  };
  // A block of at least `size` bytes; blocks grow with what is held, up to a limit.
  Block newBlock(std::size_t size);

  std::vector<Block> blocks_;
  std::size_t openStart_ = 0;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

/// What a sorted list does with a text equal to one it holds.
enum class TDuplicates { dupAccept, dupIgnore };

/// A list of texts whose every comparison goes through one locale-aware comparison given at
/// construction (the user's locale, case-sensitive, by default).
///
/// A sorted list behaves exactly as if each text were put in at the place the binary search of
/// Find gives: in front of the texts equal to it, or not at all when duplicates are ignored and an
/// equal text is held. Texts added in a row are ordered together by sort keys when the list is
/// next read, so adding n texts costs O(n log n), not the O(n^2) of inserting each in the middle.
class TMyStringList {
public:
  explicit TMyStringList(bool sorted = false, TDuplicates duplicates = TDuplicates::dupAccept,
                         std::unique_ptr<TCollation> compare = nullptr);
  ~TMyStringList();

  TMyStringList(const TMyStringList&) = delete;
  TMyStringList& operator=(const TMyStringList&) = delete;

  bool Sorted() const { return sorted_; }
  TDuplicates Duplicates() const { return duplicates_; }

  /// Adds a text: at the end of an unsorted list, in its place in a sorted one.
  void Add(std::string_view text);
  /// Puts a text at `index` of an unsorted list (Count() appends).
  void Insert(std::size_t index, std::string_view text);
  void Delete(std::size_t index);
  /// Swaps two texts of an unsorted list.
  void Exchange(std::size_t first, std::size_t second);
  std::string_view Get(std::size_t index) const;
  std::size_t Count() const;
  /// Empties the list, keeping a little memory for the next use.
  void Clear();
  /// Compares the texts as UTF-8 (see TCollation::setUtf8); call before adding texts.
  void setUtf8(bool utf8);
  /// Empties the list and frees its memory.
  void releaseMemory();

  /// Adds, as a stream, the lines of a text that comes in pieces: `chunk` is appended to the
  /// unfinished line, and every line that ends in it is added with its terminator (LF, CR LF or
  /// CR). A CR at the end stays unfinished until the next byte tells a lone CR from CR LF. One
  /// copy of the bytes, none per line. Add and Insert must wait until addLastLine or Clear.
  void addLines(std::string_view chunk);
  /// Adds the unfinished line, if any: as it is when it ends in a CR, else followed by `suffix`.
  void addLastLine(std::string_view suffix);
  /// Empties the list but keeps the unfinished line of addLines, which goes on with the next
  /// chunk.
  void keepOnlyUnfinishedLine();
  /// The terminator of the most recent line addLines added; empty before the first.
  std::string_view lastLineEnd() const { return lastLineEnd_; }

  /// Binary search of a sorted list: true when an equal text is held. `index` receives the first
  /// position whose text is not less than `text` (where Add would put it).
  bool Find(std::string_view text, std::size_t& index) const;
  /// Orders an unsorted list by the comparison; equal texts keep their order.
  void Sort();
  /// Less than, equal to or greater than 0: the list's comparison.
  int compare(std::string_view a, std::string_view b) const;

  /// Replaces the content with the lines of a file: lines end at CR LF, LF or CR, a final line
  /// break adds no empty line, and reading stops at the first NUL byte. False, with a message that
  /// names the file and the system's reason in `error`, when the file cannot be opened or read.
  bool LoadFromFile(const std::string& path, std::string& error);

private:
  struct Key {
    std::uint64_t prefix;
    const unsigned char* data;
    std::size_t length;
  };

  static int compareKeys(const Key& a, const Key& b);
  static Key keyOf(std::string_view bytes);
  // Keys of items_[from, to) into keys, on several threads when there are many.
  void makeKeys(std::size_t from, std::size_t to, std::vector<Key>& keys) const;
  // Orders the texts added since the list was last in order, and merges them in.
  void settle() const;

  bool sorted_;
  TDuplicates duplicates_;
  std::unique_ptr<TCollation> collation_;
  mutable TTextArena texts_;
  mutable TTextArena keyTexts_;
  // Keys made on helper threads, one arena each.
  mutable std::vector<std::unique_ptr<TTextArena>> helperKeyTexts_;
  mutable std::vector<std::string_view> items_;
  // Sorted lists only: keys_[i] is the key of items_[i] for i below settled_.
  mutable std::vector<Key> keys_;
  mutable std::size_t settled_ = 0;
  // Lines being cut by addLines: bytes of the unfinished line, and whether it ends in a CR.
  std::size_t openLength_ = 0;
  bool pendingCR_ = false;
  std::string_view lastLineEnd_;
  mutable std::string keyBuffer_;
};

/// The base of the filters that hold every line of an input before writing: a line filter that
/// owns a TMyStringList. Holds the lines and the terminator of the most recent line that had one;
/// beginFile empties both. A last line without terminator is held with the terminator of the
/// line before it, so reordered lines are never glued together.
class TLinesWithBuffer : public TProcessLines {
public:
  TLinesWithBuffer(std::unique_ptr<TFilter> next, bool sorted, bool removeDuplicates);

  void beginFile() override;

protected:
  /// Holds every line that ends in `chunk`, each with its own terminator, straight from the
  /// chunk (the lines as processLine would see them, cut without a copy per line).
  bool holdLines(std::string_view chunk);
  /// Holds what waited at the input's start to tell whether it began a byte order mark; at the
  /// end of the input, before the last line is taken.
  void holdRestOfStart();
  /// Hands a partial last line or a pending CR to processLine, as the end of the input would, and
  /// writes what that gives; false when the write fails.
  bool takeLastLine();
  /// Writes the held texts in list order (or the reverse) to the next filter, in pieces of a
  /// bounded size; false at the first write that fails.
  bool writeHeld(bool backwards);
  /// Holds the unfinished last line, followed by the terminator of the line before it, writes
  /// the held lines in list order or the reverse, then forwards endOfFile (also after a failed
  /// write, so the output end can close its file).
  bool endInput(bool interrupted, bool backwards);

  TMyStringList list;
  std::string lastTerminator;

private:
  std::string piece_;
};

} // namespace tessik
