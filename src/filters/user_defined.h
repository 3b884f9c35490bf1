#pragma once

#include "engine/filter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessik {

/// Applies a character map: every byte b is replaced by the map's text for b; an empty text
/// deletes the byte, a longer one expands it. The map is given as 256 texts in the escape format
/// ('\009' for a tab) and decoded once at construction; each decoded text keeps at most its first
/// 255 bytes. Holds nothing across chunks.
class TUserDefined : public TFilter {
public:
  TUserDefined(std::unique_ptr<TFilter> next, const std::array<std::string, 256>& escapedMap);
  bool write(std::string_view chunk) override;

  /// The decoded replacement of byte `c`.
  std::string_view replacementOf(unsigned char c) const;

  static constexpr std::size_t kMaxReplacement = 255;

private:
  static constexpr std::size_t kShort = 8;

  std::string replacements_;                // all decoded texts, one after the other
  std::array<std::uint32_t, 257> starts_{}; // text of c is [starts_[c], starts_[c + 1])
  std::array<std::uint32_t, 256> sizes_{};
  // Texts of up to kShort bytes also in fixed slots, so that each copies in one move.
  std::array<std::array<char, kShort>, 256> short_{};
  std::array<unsigned char, 256> single_{}; // the byte of a one-byte text
  bool allSingle_ = true;                   // every text is exactly one byte: a plain table
  std::string buffer_;
};

} // namespace tessik
