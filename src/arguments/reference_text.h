#pragma once

// The long reference of a program, written once in a small part of Markdown, shown both in its
// manual page and in the HTML manual.

#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// One block of a reference text. `text` is one line of inline Markdown (`code`, *emphasis*,
/// **strong**), or for code the lines as written.
struct TReferenceBlock {
  enum class Kind { Section, Subsection, Paragraph, Item, Code };
  Kind kind;
  std::string text;

  bool operator==(const TReferenceBlock&) const = default;
};

/// Reads "## " sections and "### " subsections, paragraphs (lines up to a blank one, joined),
/// "- " items (continued by the indented lines that follow) and code between "```" lines. A
/// line "# ..." (the title) and comments ("<!-- ... -->", over any number of lines) are left
/// out.
std::vector<TReferenceBlock> readReference(std::string_view markdown);

/// How the manual page and the HTML manual write what a reference text holds.
enum class TMarkup { Roff, Html };

/// `text` of one line of inline Markdown in that markup: `code` bold in a manual page, <code>
/// in HTML; *emphasis* italic, <em>; **strong** bold, <strong>. Every character that the markup
/// gives a meaning to is escaped; in a manual page each '-' of code is a minus sign, as options
/// are written.
std::string inlineMarkup(std::string_view text, TMarkup markup);

/// `text` with nothing marked: only escaped for the markup ('-' as a minus sign in a manual page
/// when `minus` is set).
std::string plainMarkup(std::string_view text, TMarkup markup, bool minus = false);

} // namespace tessik
