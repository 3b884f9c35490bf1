#pragma once

#include "arguments/option_table.h"
#include "arguments/reference_text.h"

#include <span>
#include <string>
#include <string_view>

namespace tessik {

/// What a manual page says of itself in its title line.
struct TManualEdition {
  std::string_view date;    ///< "2026-06-01"
  std::string_view version; ///< "0.1.0"
};

/// The program's manual page in roff (the man macros): NAME and SYNOPSIS from the document, its
/// first paragraphs as DESCRIPTION, its options as OPTIONS, the catalogue's built-in conversions
/// where the document lists them, then the reference's sections; the document's examples open
/// the reference's "Examples" section.
std::string manualPage(const THelpDocument& document, std::span<const TReferenceBlock> reference,
                       const TManualEdition& edition);

/// The same as a part of an HTML page: a section headed `heading`, with the id `id`.
std::string manualHtml(const THelpDocument& document, std::span<const TReferenceBlock> reference,
                       std::string_view heading, std::string_view id);

} // namespace tessik
