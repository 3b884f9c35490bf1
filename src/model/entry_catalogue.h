#pragma once

#include "model/editor_page.h"
#include "model/entry_kind.h"
#include "model/list_object.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessik {

/// The table of entry kinds: every kind of the original format, the base class included, and
/// those that came after (patterns, character sets), in the editor notebook's order of their pages.
std::span<const TEntryKind* const> entryKinds();
/// The kind files call by that class name, matched without regard to case; or null.
const TEntryKind* findEntryKind(std::string_view className);

/// A new entry of the named class made by its file constructor (zero fields, no settings read);
/// null for a class that is not an entry kind. Names are matched without regard to case.
std::unique_ptr<TListObject> createEntryFromFile(std::string_view className);

/// Every editor page, in the notebook's order: the pages of the kinds, each spin edit with the
/// range of the field it shows.
const std::vector<PageLayout>& editorPages();
/// The page of that name, or null.
const PageLayout* findPage(std::string_view pageName);

/// The stable name of a kind, or of one of its variants, and what it makes.
struct TNamedEntry {
  std::string_view name;
  const TEntryKind* kind;
  std::optional<std::int32_t> variant; ///< empty: the kind itself
};
/// The name of every kind, each followed by the names of its variants.
std::vector<TNamedEntry> entryNames();

} // namespace tessik
