#pragma once

#include <string>
#include <string_view>

namespace tessik {

/// The program's version, as the build names it ("0.1.0").
std::string_view programVersion();

/// The about box's line: "Tessik v" and the version.
std::string aboutLine();

} // namespace tessik
