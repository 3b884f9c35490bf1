/*
 * Keeps recent paths packed at the front of a fixed array, where the first empty string marks the
 * end.
 */
#include "model/file_history.h"

#include <algorithm>
#include <vector>

namespace tessik {

TFileHistory::TFileHistory(const Places& places) {
  // Places after an empty one are not part of the list.
  std::size_t out = 0;
  for (const std::string& path : places) {
    if (path.empty()) {
      break;
    }
    places_[out++] = path;
  }
}

void TFileHistory::add(const std::string& path) {
  std::vector<std::string> order{path};
  for (std::size_t i = 0; i < size(); ++i) {
    if (places_[i] != path) {
      order.push_back(places_[i]);
    }
  }
  // Pads with empty strings or drops the sixth path. Adding C to A, B, C gives C, A, B and two
  // empty places.
  order.resize(kPlaces);
  std::copy(order.begin(), order.end(), places_.begin());
}

std::size_t TFileHistory::size() const {
  return static_cast<std::size_t>(std::find(places_.begin(), places_.end(), std::string()) -
                                  places_.begin());
}

} // namespace tessik
