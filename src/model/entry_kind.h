#pragma once

#include "model/editor_page.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace tessik {

class TListObject;
class TSettingsStore;

/// Whether an entry's filters make of an input what they make of its lines one by one (each with
/// its line end), so that a file cut at line ends may be converted in pieces apart and the results
/// joined.
enum class TLineWork {
  /// Something goes from one line to the next (a count, a sentence, a partial tag).
  AcrossLines,
  /// Each line apart, and what it writes of a piece cut at a line end ends at a line end: any
  /// conversion may follow.
  KeepsLineEnds,
  /// Each line (or byte) apart, but line ends may be taken away or rewritten, so the pieces of its
  /// result need not end at line ends: no conversion may follow it.
  MovesLineEnds,
};

/// Tag of the file constructors: every field zero, false or empty, no settings read.
struct FromFile {};
inline constexpr FromFile fromFile{};

/// A value fixed when an entry is made (a conversion id, a merge mode), with the name of what the
/// entry then does.
struct TEntryVariant {
  std::int32_t tag;
  std::string_view name; ///< stable: lower case, words joined by '-' ("tabs-to-spaces")
};

/// An editor page as its kind declares it.
struct TPageDefinition {
  std::string_view name; ///< a short lower-case word ("eol", "search", "map")
  std::vector<ControlLayout> (*controls)();
};

/// One kind of entry, declared once beside its class: what files call it, how it is read and
/// made, and the pages that show it. The table of kinds (entry_catalogue.h) lists every row; the
/// class answers `kind()` with its own.
struct TEntryKind {
  std::string_view name;         ///< stable: lower case, words joined by '-' ("search-replace")
  std::string_view className;    ///< as filter list files store it ("TSearchObject")
  std::string_view propertyName; ///< the one property its records stream under ("SearchObject")
  /// The pages that show it, the usual one first; empty for none.
  std::span<const TPageDefinition> pages = {};
  /// Reading: an entry made by the file constructor.
  std::unique_ptr<TListObject> (*readFromFile)();
  /// A new entry of that variant (0 where there are none), starting from the values its kind
  /// last had in `settings`; null for the kinds a list holds one of each (input and output) and
  /// for the base.
  std::unique_ptr<TListObject> (*makeNew)(std::int32_t variant, TSettingsStore& settings) = nullptr;
  /// What the values fixed at creation make of it; null for a kind made only one way.
  std::vector<TEntryVariant> (*variants)() = nullptr;
};

/// Makers for the rows: the file constructor, and the new-entry constructor without and with a
/// variant.
template <class T> std::unique_ptr<TListObject> readFromFile() {
  return std::make_unique<T>(fromFile);
}
template <class T> std::unique_ptr<TListObject> makeNew(std::int32_t, TSettingsStore& settings) {
  return std::make_unique<T>(settings);
}
template <class T>
std::unique_ptr<TListObject> makeVariant(std::int32_t variant, TSettingsStore& settings) {
  return std::make_unique<T>(variant, settings);
}

/// The row for `tag` of a kind's table of variants, one row per tag; null for a tag outside it.
template <class Row, std::size_t N> const Row* variantRow(const Row (&table)[N], std::int32_t tag) {
  return tag >= 0 && tag < static_cast<std::int32_t>(N) ? &table[tag] : nullptr;
}

/// The variants of a kind's table, one row (with its `name`) per tag.
template <class Row, std::size_t N> std::vector<TEntryVariant> variantsOf(const Row (&table)[N]) {
  std::vector<TEntryVariant> variants;
  for (std::size_t i = 0; i < N; ++i)
    variants.push_back({static_cast<std::int32_t>(i), table[i].name});
  return variants;
}

} // namespace tessik
