#pragma once

#include "model/option_values.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

class TListObject;
struct TEntryKind;

/// The generic form of an entry, as --add= takes it and recipes hold it: the stable name of its
/// kind or of one of the kind's variants, then its fields by name (see splitOptionFields), as in
/// `search-replace,search=colour,replace=color,case=ignore,whole-words`. A boolean is yes or no
/// (given alone: yes), or one of its two names (case=ignore or match); an integer is a number or
/// one of its names (from=unix); a text is taken as it stands. A field not given keeps the value
/// a new entry has on a fresh installation: what the user's remembered settings hold never
/// changes what a command line or a recipe means. A built-in conversion may also be named by its
/// number.

/// A new entry of `kind` made with `variant` as on a fresh installation: no remembered value.
std::unique_ptr<TListObject> freshEntry(const TEntryKind& kind, std::int32_t variant = 0);

/// The entry the generic form `text` describes; null with the problem (where in `text`, and
/// what was expected) when there is none.
std::unique_ptr<TListObject> entryFromOptions(std::string_view text, TOptionProblem& problem);

/// Sets the fields named in the field list `fields` (as `--output=to=clipboard,keep-date`
/// gives them); false with the problem when one cannot be set, and then nothing is set.
bool setEntryFields(TListObject& entry, std::string_view fields, TOptionProblem& problem);

/// The generic form of `entry`: the name of its variant, or of its kind followed by the field
/// that holds the variant; then every other named field in order, except the fields that are
/// named only where they differ from a new entry's. Read back by entryFromOptions, it gives an
/// entry that writes the same bytes to a filter list file.
std::string entryOptions(const TListObject& entry);

/// The fields of `entry` as a field list, without its name and without the fields `leftOut`
/// names (the same rules as entryOptions otherwise).
std::string entryFieldOptions(const TListObject& entry,
                              std::span<const std::string_view> leftOut = {});

/// The parts that entryOptions and entryFieldOptions join with ',': the name (entryOptions
/// only), then one "FIELD=VALUE" each.
std::vector<std::string> entryOptionParts(const TListObject& entry);
std::vector<std::string> entryFieldParts(const TListObject& entry,
                                         std::span<const std::string_view> leftOut = {});

/// The value of the named field as the generic form writes it ("yes", "ignore", "80", a text);
/// empty when the entry has no such field.
std::string fieldOption(const TListObject& entry, std::string_view fieldName);

/// What a field takes, for help texts and manuals: "yes|no", "unix|mac|dos|auto|fixed|N",
/// "1..100000", "TEXT".
struct TFieldDescription {
  std::string name; ///< "CODE" stands for the 256 fields "0" to "255" of a map
  std::string takes;
};
/// The named fields of the kind, in order, without the one that holds the variant.
std::vector<TFieldDescription> fieldDescriptions(const TEntryKind& kind);

} // namespace tessik
