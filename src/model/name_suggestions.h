#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The number of single-character insertions, deletions, replacements and swaps of two
/// neighbours that turn `a` into `b` (optimal string alignment distance), ignoring case.
std::size_t editDistance(std::string_view a, std::string_view b);

/// The names nearest to `given` that lie close enough to be what was meant (at most a third of
/// its length away, and at least 2), nearest first and in their order among equals; at most
/// `most`.
std::vector<std::string_view>
nearestNames(std::string_view given, std::span<const std::string_view> names, std::size_t most = 3);

/// " (did you mean a, b or c?)" for the names nearest to `given`; empty when none is near.
std::string didYouMean(std::string_view given, std::span<const std::string_view> names);

} // namespace tessik
