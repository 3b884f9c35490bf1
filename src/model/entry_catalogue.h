#pragma once

#include "model/list_object.h"

#include <memory>
#include <string_view>
#include <vector>

namespace tessik {

/// A new entry of the named class made by its file constructor (zero fields, no settings read);
/// null for a class that is not an entry kind. Names are matched without regard to case.
std::unique_ptr<TListObject> createEntryFromFile(std::string_view className);

/// The class names of every entry kind, the base class included.
const std::vector<std::string_view>& entryClassNames();

} // namespace tessik
