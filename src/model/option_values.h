#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// One field of a field list such as `search=colour,replace=color,whole-words`.
struct TOptionField {
  std::string name;
  std::optional<std::string> value; ///< empty for a name given alone
  std::size_t at = 0;               ///< where the field begins in the text it was read from
};

/// A problem met while reading a field list: what was expected, and where.
struct TOptionProblem {
  std::string text;
  std::size_t at = 0;
};

/// Splits a field list. Fields are separated by ','; blanks before a name are skipped and an
/// empty field is no field. A value runs to the next ',' as it stands, unless it begins with '"':
/// then it runs to the closing '"', and inside it \" \\ \n \r \t and \xHH stand for a quote, a
/// backslash, a line feed, a carriage return, a tab and the byte HH. Returns false with the
/// problem when the text cannot be read.
bool splitOptionFields(std::string_view text, std::vector<TOptionField>& fields,
                       TOptionProblem& problem);

/// The value as a field list holds it: as it stands when it can be read back so (printable
/// UTF-8 without ',', not beginning with '"' or with a blank and not ending with one), otherwise
/// quoted, with every byte that is not printable UTF-8 as \xHH.
std::string optionValue(std::string_view value);

/// Reads the whole of `text` as one value (of an option that takes one, as --file=): as it
/// stands, or quoted as in a field list. False with the problem when a quoted value is not
/// closed, or something follows its closing quote.
bool readOptionValue(std::string_view text, std::string& value, TOptionProblem& problem);

/// A whole decimal number (an optional sign and digits) that fits 32 bits; empty for any other
/// text.
std::optional<std::int32_t> readInteger(std::string_view text);

/// "yes", "true", "on" or "1" as true, "no", "false", "off" or "0" as false, in any case; empty
/// for any other text.
std::optional<bool> readYesOrNo(std::string_view text);

/// The value as readOptionValue reads it back: as optionValue writes it, but with ',' as itself
/// (except at the end, where a recipe's line would go on).
std::string singleOptionValue(std::string_view value);

} // namespace tessik
