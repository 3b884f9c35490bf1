#pragma once

#include <string>
#include <string_view>

namespace tessik {

/// Holds back the end of a UTF-8 chunk that a filter cannot convert yet, so that no character (and,
/// with `Boundary::Space`, no word) is split between two chunks. The held text is bounded: past
/// 64 KB without a space, the cut falls after the last whole character.
class TUtf8Carry {
public:
  enum class Boundary {
    /// Cut after the last whole character.
    Character,
    /// Cut after the last ASCII blank or line end, where no casing context reaches across.
    Space,
  };

  explicit TUtf8Carry(Boundary boundary) : boundary_(boundary) {}

  /// The held text followed by the part of `chunk` that can be converted now; the rest is held.
  /// The view is valid until the next call.
  std::string_view take(std::string_view chunk);
  /// What is still held, at the end of an input; the carry is empty afterwards. Valid until the
  /// next call.
  std::string_view rest();
  void clear() { pending_.clear(); }

private:
  std::size_t cutOf(std::string_view text) const;

  Boundary boundary_;
  std::string pending_;
  std::string work_;
};

} // namespace tessik
