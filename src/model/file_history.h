#pragma once

#include <array>
#include <string>

namespace tessik {

/// The five most recently opened or saved filter list files, place 1 the newest; an empty place
/// ends the list.
class TFileHistory {
public:
  static constexpr std::size_t kPlaces = 5;
  using Places = std::array<std::string, kPlaces>;

  TFileHistory() = default;
  explicit TFileHistory(const Places& places);

  /// Puts `path` in place 1: an equal path (compared exactly) leaves its old place, the others
  /// keep their order behind it, and only five remain.
  void add(const std::string& path);
  /// The places up to the first empty one.
  std::size_t size() const;
  const std::string& operator[](std::size_t place) const { return places_.at(place); }
  const Places& places() const { return places_; }

private:
  Places places_;
};

} // namespace tessik
