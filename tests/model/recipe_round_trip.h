#pragma once

#include <string>

namespace tessik {
class TFilterListDocument;
}

namespace tessik::testing {

/// Checks both ways between the list's filter list file and its recipe: the file read and
/// written as a recipe, and the recipe read again, gives the same bytes; and that recipe, read,
/// saved as a filter list file and read back, is written as the same text.
void expectRecipeRoundTrip(const TFilterListDocument& list);

/// The hex digits of the bytes, for readable differences.
std::string hexBytes(const std::string& bytes);

} // namespace tessik::testing
