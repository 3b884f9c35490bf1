#pragma once

#include "model/map_file.h"

#include <optional>

namespace tessik {

class TFilterListDocument;

/// What the list's conversion entries (without its input and output) do to each byte value on
/// its own, as a character map: each value runs once through the chain as a one-character text,
/// and its replacement is the collected output in escape format (at most 255 characters). Nothing
/// when no conversion entry gives a filter.
std::optional<CharacterMap> baseMapOnFilterList(const TFilterListDocument& list);

} // namespace tessik
