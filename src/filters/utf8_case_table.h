#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// Upper or lower case of every code point in one locale, taken from ICU's full mappings (ß to
/// "SS", ŉ to "ʼN") and kept in a two-stage table, so UTF-8 text maps at the speed of a byte
/// table. Characters whose mapping depends on their neighbours in this locale (a capital sigma
/// in lower case; the Turkish and Lithuanian dotted i rules; every Greek letter and accent in
/// Greek upper case) are marked instead, for the caller to hand their word to ICU.
///
/// Tables are built on first use, once per language and mapping, and never change or go away:
/// any thread may read them.
class TUtf8CaseTable {
public:
  enum class Mapping { Upper, Lower };

  /// The table of `mapping` in `locale` (an ICU locale name).
  static const TUtf8CaseTable& of(Mapping mapping, const std::string& locale);

  /// Why map stopped.
  enum class Stop {
    /// The whole text is mapped.
    End,
    /// Fewer than kRoom bytes are left before `limit`.
    Room,
    /// The character at the returned position needs its neighbours.
    Context,
  };
  struct Mapped {
    std::size_t at;
    Stop stop;
  };
  /// The room map needs before `limit` to go on.
  static constexpr std::size_t kRoom = 128;

  /// Which processor instructions map runs of text: the widest the processor has (AVX2), or
  /// SSE2 only.
  enum class Steps { Widest, Sse2 };

  /// Maps `text` from `at` on, writing through `out` (moved past what it writes) and never past
  /// `limit`. Invalid bytes are copied unchanged.
  Mapped map(std::string_view text, std::size_t at, char*& out, const char* limit,
             Steps steps = Steps::Widest) const;

  /// The mapping of one code point: false when it needs its neighbours; otherwise its UTF-8
  /// form (the character itself when it does not change) is appended to `out`.
  bool appendOne(std::string& out, std::int32_t cp) const;

  /// True when ASCII letters map as 'a'..'z' to 'A'..'Z' (or back) and no other ASCII byte
  /// changes.
  bool asciiPlain() const { return asciiPlain_; }

private:
  TUtf8CaseTable(Mapping mapping, const std::string& locale);

  // An entry holds up to seven bytes of the mapped text, low byte first, with their count in
  // the top byte; 0 means the character stays as it is, and the top bit marks one that needs
  // its neighbours.
  using Entry = std::uint64_t;
  static constexpr Entry kContext = Entry{1} << 63;
  static constexpr int kLengthShift = 56;
  static constexpr int kBlockBits = 6;

  Entry entryOf(std::uint32_t cp) const {
    return entries_[(std::size_t{blockOf_[cp >> kBlockBits]} << kBlockBits) |
                    (cp & ((1u << kBlockBits) - 1))];
  }
  void set(std::uint32_t cp, Entry entry);
  // One character, or one invalid byte; false (nothing written) when it needs its neighbours.
  bool mapCharacter(std::string_view text, std::size_t& at, char*& out) const;
  // Sixteen bytes (and the end of a character that runs past them) at once, for a table where
  // ASCII maps plainly. False when it stopped early, at a character that changes its length,
  // needs its neighbours or is not valid: mapCharacter takes that one. Needs 20 bytes to read.
  bool mapBlock(const unsigned char* s, std::size_t& at, char*& out) const;
  // Maps block after block from `at` while `limit` leaves room and 20 bytes of the text are
  // left; false when it stopped at a character that mapCharacter must take.
  bool mapBlocks(const unsigned char* s, std::size_t size, std::size_t& at, char*& out,
                 const char* limit) const;
  // mapBlocks with AVX2: the two-byte characters of a block are looked up at once.
  bool mapBlocksWide(const unsigned char* s, std::size_t size, std::size_t& at, char*& out,
                     const char* limit) const;
  // Maps the three- and four-byte characters whose leads are the bits of `leads` in the block
  // at `p` (16 bytes, written to `out` as they are); gives where the block ends, `end` or the
  // first of them that changes its length, needs its neighbours or is not valid.
  unsigned mapLongCharacters(const unsigned char* p, char* out, unsigned leads, unsigned end) const;

  // Block 0 is all zeros: the blocks where nothing changes share it.
  std::vector<std::uint16_t> blockOf_;
  std::vector<Entry> entries_;
  // The two bytes of each two-byte character's mapping (index: its code point), or 0 where the
  // mapping changes the length or needs the neighbours.
  std::array<std::uint16_t, 0x800> pairs_{};
  // The same in words of four bytes, for the processor to gather sixteen at a time.
  std::array<std::uint32_t, 0x800> pairWords_{};
  // For the low four bits of a three-byte lead, bit g set when a character behind that lead and
  // a second byte whose bits 3 to 5 are g has case or is not valid.
  alignas(16) std::array<std::uint8_t, 16> casedGroups3_{};
  // True when no emoji (U+1F000 to U+1FFFF) has case.
  bool caselessEmoji_ = false;
  // What the lead and the next one (three-byte) or two (four-byte) bytes of a character say:
  // indexed by the code point without its last six bits.
  enum class Kind : std::uint8_t { Caseless, Cased, Invalid };
  std::array<Kind, 0x400> kindOf3_{};
  std::array<Kind, 0x8000> kindOf4_{};
  bool asciiPlain_ = true;
  bool upper_;
};

} // namespace tessik
