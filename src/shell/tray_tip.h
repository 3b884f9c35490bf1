#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessik {

/// The most characters a notification-area tip holds.
inline constexpr std::size_t kTrayTipLength = 63;

/// `text` cut to at most kTrayTipLength characters. Text is UTF-8: a character is never cut in
/// two; a byte that is not part of a valid sequence counts as one character.
std::string cutTrayTip(std::string_view text);

/// The tip for a filter list whose title shows `shownName` (shownFilterListName of its file):
/// "Tessik - " and the name, cut. nullopt for an untitled list (no name), which leaves the tip as
/// it was.
std::optional<std::string> trayTipFor(std::string_view shownName);

} // namespace tessik
