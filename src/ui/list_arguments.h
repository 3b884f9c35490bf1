#pragma once

#include <string>
#include <vector>

namespace tessik {

/// True when `path` names a filter list rather than a file to convert: a regular file whose
/// name ends in ".fll" or the recipe extension (any case), or whose first bytes are a filter
/// list file's signature or a recipe's first option line. Only the head of the file is read.
bool namesFilterList(const std::string& path);

/// `arguments` with each bare filter list (one that is neither a switch nor an option, before
/// any "--") as /F=, so `tessik-gui list.fll` opens the list as users expect; the others stay.
std::vector<std::string> withFilterListsOpened(const std::vector<std::string>& arguments);

} // namespace tessik
