#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The remembered input and output options as "name=value" lines with a short explanation each,
/// after the line naming the settings file.
std::string settingsListing();

/// The names of the remembered options --set changes, as --settings lists them.
std::vector<std::string_view> settingNames();

/// Stores one remembered option given as "name=value" (names without regard to case; switches as
/// 0/1, true/false, yes/no or on/off). Returns an empty text, or the reason it was refused.
std::string applySetting(std::string_view assignment);

} // namespace tessik
