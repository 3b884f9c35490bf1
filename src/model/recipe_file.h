#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tessik {

class TFilterListDocument;
struct TFilterListContents;

/// The extension of recipes: filter lists kept as text. A name ending in it (in any case) is
/// saved as a recipe, any other as a filter list file.
inline constexpr std::string_view kRecipeExtension = ".tessik";

/// The options a recipe's lines are made of, which tessik takes on its command line too
/// (--NAME=VALUE): add, input, output, text, test-mode, keep-date, file and comment.
std::span<const std::string_view> recipeOptionNames();

/// True when `fileName` ends in the recipe extension, in any case.
bool isRecipeFileName(std::string_view fileName);

/// True when `bytes` are read as a recipe rather than as a filter list file: they do not begin
/// with the signature "TPF0", hold no NUL byte and are not empty.
bool holdsRecipe(std::string_view bytes);

/// The list as a recipe: UTF-8 text, one option of tessik a line, read by readRecipe. A header
/// comment, the list's comments (--comment=, a line each) and files (--file=), its input entry
/// (--text=, --input=), each conversion (--add=), its output entry (--test-mode=, --keep-date=,
/// --output=). Bytes that are not text are written as escapes in quoted values; a line longer than
/// 100 columns goes on after a ',' on lines of its own.
std::string recipeText(const TFilterListDocument& list);

/// Reads a recipe into `contents` as a filter list file would fill it: the input entry first and
/// the output entry last wherever their lines stand, and the list's comments and files. Blank
/// lines and lines that begin with '#' are skipped, a line that ends with ',' goes on in the next
/// (unless that begins with "--"), and the leading "--" of an option may be left out. An error
/// throws TStreamError naming the file, the line and what was expected ("tidy.tessik:3: ...");
/// `contents` is then left as it was.
void readRecipe(std::string_view text, const std::string& fileName, TFilterListContents& contents);

} // namespace tessik
