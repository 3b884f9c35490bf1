#pragma once

#include <random>
#include <string>

namespace tessik {
class TFilterListDocument;
class TListObject;
} // namespace tessik

namespace tessik::testing {

/// Checks both ways between the list's filter list file and its recipe: the file read and
/// written as a recipe, and the recipe read again, gives the same bytes; and that recipe, read,
/// saved as a filter list file and read back, is written as the same text.
void expectRecipeRoundTrip(const TFilterListDocument& list);

/// Gives about half of the entry's fields a random value: booleans either way, integers mostly
/// small (out of range too) and now and then any, texts of any bytes with those that matter to
/// the syntax of recipes (',', '"', '\\', blanks, '#', line ends) among them, mostly short and
/// now and then long. The field that holds the variant keeps its value when `keepVariant`.
void fillWithRandomValues(TListObject& entry, std::mt19937& random, bool keepVariant);

/// The hex digits of the bytes, for readable differences.
std::string hexBytes(const std::string& bytes);

} // namespace tessik::testing
