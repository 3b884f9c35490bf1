#include "model/name_suggestions.h"

#include <algorithm>
#include <numeric>

namespace tessik {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the distance table: two back, one back and the one being filled.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return previous[b.size()];
}

std::vector<std::string_view>
nearestNames(std::string_view given, std::span<const std::string_view> names, std::size_t most) {
  const std::size_t near = std::max<std::size_t>(2, given.size() / 3);
  std::vector<std::pair<std::size_t, std::string_view>> found;
  for (std::string_view name : names) {
    const std::size_t distance = editDistance(given, name);
    // A name that begins with what was given is near too: "base64" for "base64-decode".
    const bool begins = given.size() >= 3 && name.size() > given.size() &&
                        editDistance(given, name.substr(0, given.size())) == 0;
    if (distance <= near || begins)
      found.emplace_back(begins ? std::min(distance, near) : distance, name);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string_view> nearest;
  for (std::size_t i = 0; i < found.size() && i < most; ++i)
    nearest.push_back(found[i].second);
  return nearest;
}

std::string didYouMean(std::string_view given, std::span<const std::string_view> names) {
  const std::vector<std::string_view> nearest = nearestNames(given, names);
  if (nearest.empty())
    return {};
  std::string text = " (did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    if (i > 0)
      text += i + 1 == nearest.size() ? " or " : ", ";
    text += nearest[i];
  }
  return text + "?)";
}

} // namespace tessik
