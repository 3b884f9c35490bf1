#include "arguments/help_text.h"

#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/entry_catalogue.h"
#include "model/entry_options.h"
#include "model/io_entries.h"

#include <algorithm>

namespace tessik {

namespace {

constexpr std::size_t kWidth = 96;
constexpr std::size_t kOptionColumn = 16;  // where an option's explanation starts
constexpr std::size_t kExampleColumn = 50; // where an example's explanation starts

// Each conversion's number, caption, name and switch.
std::string conversionList() {
  std::string text;
  for (const TConversion& conversion : conversions()) {
    if (!conversion.offered())
      continue;
    std::string line = "  " + std::string(conversion.id < 10 ? " " : "") +
                       std::to_string(conversion.id) + "  " + std::string(conversion.title);
    line.resize(std::max<std::size_t>(line.size() + 2, 40), ' ');
    line += conversion.name;
    if (!conversion.commandLineSwitch.empty()) {
      line.resize(std::max<std::size_t>(line.size() + 2, 70), ' ');
      line += conversion.commandLineSwitch;
    }
    text += line + "\n";
  }
  return text;
}

// The fields from column `indent` on, wrapped at blanks and, in a list of choices too long for a
// line of its own, after a '|'.
std::string wrapFields(std::string_view fields, std::size_t indent) {
  std::string out;
  std::size_t column = indent;
  bool lineHasWord = false;
  for (std::size_t at = 0; at < fields.size();) {
    const std::size_t end = std::min(fields.find(' ', at), fields.size());
    std::string_view word = fields.substr(at, end - at);
    at = end + 1;
    const bool split = indent + word.size() > kWidth;
    bool glued = false; // the piece before was of the same word
    while (!word.empty()) {
      const std::size_t bar = split ? word.find('|') : std::string_view::npos;
      const std::size_t length = bar == std::string_view::npos ? word.size() : bar + 1;
      const std::string_view piece = word.substr(0, length);
      word.remove_prefix(length);
      if (lineHasWord && column + (glued ? 0 : 1) + piece.size() > kWidth) {
        out += '\n';
        out.append(indent, ' ');
        column = indent;
      } else if (lineHasWord && !glued) {
        out += ' ';
        ++column;
      }
      out.append(piece);
      column += piece.size();
      lineHasWord = true;
      glued = true;
    }
  }
  out += '\n';
  return out;
}

// Each kind's names on a line, its fields indented below them.
std::string entryList() {
  std::string text;
  for (const TEntryHelp& entry : entryHelp())
    text.append("  ")
        .append(entry.names)
        .append("\n")
        .append(8, ' ')
        .append(wrapFields(entry.fields, 8));
  return text;
}

// The left column, then the explanation from `column` on, or three blanks further when the left
// column reaches it.
std::string twoColumns(std::string_view left, std::string_view text, std::size_t column) {
  std::string out = "  ";
  out += left;
  if (text.empty())
    return out + "\n";
  out.resize(out.size() < column ? column : out.size() + 3, ' ');
  return out + wrapText(text, kWidth, out.size(), column);
}

} // namespace

std::string wrapText(std::string_view text, std::size_t width, std::size_t firstColumn,
                     std::size_t indent) {
  std::string out;
  std::size_t column = firstColumn;
  bool lineHasWord = false;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (lineHasWord && column + 1 + word.size() > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineHasWord = false;
    }
    if (lineHasWord) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineHasWord = true;
    at = end;
  }
  return out + "\n";
}

std::vector<TEntryHelp> entryHelp() {
  std::vector<TEntryHelp> rows;
  for (const TEntryKind* kind : entryKinds()) {
    if (kind == &TListObject::entryKind || kind == &TDescriptionObject::entryKind)
      continue;
    TEntryHelp row;
    if (kind == &TInputObject::entryKind || kind == &TOutputObject::entryKind) {
      row.names = "--" + std::string(kind->name) + "=";
    } else if (kind->variants) {
      for (const TEntryVariant& variant : kind->variants()) {
        if (!row.names.empty())
          row.names += ' ';
        row.names.append(variant.name);
      }
    } else {
      row.names = kind->name;
    }
    for (const TFieldDescription& field : fieldDescriptions(*kind)) {
      if (!row.fields.empty())
        row.fields += ' ';
      row.fields.append(field.name).append("=").append(field.takes);
      if (field.name == "CODE")
        row.fields += " (the replacement of the character of that code, 0 to 255)";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string helpText(const THelpDocument& document) {
  using Kind = THelpBlock::Kind;
  std::string text = "Usage: ";
  text.append(document.program).append(" ").append(document.usage).append("\n");
  Kind previous = Kind::Heading;
  for (const THelpBlock& block : document.blocks) {
    switch (block.kind) {
    case Kind::Paragraph:
      if (&block != document.blocks.data() && !block.followsDirectly)
        text += "\n";
      text += wrapText(block.text, kWidth, 0, 0);
      break;
    case Kind::Heading:
    case Kind::Examples:
      text.append("\n").append(block.shown).append("\n");
      break;
    case Kind::Conversions:
      text.append("\n").append(block.shown).append("\n").append(conversionList());
      break;
    case Kind::Entries:
      text.append("\n").append(wrapText(block.shown, kWidth, 0, 0)).append(entryList());
      break;
    case Kind::Example:
      text += twoColumns(block.shown, block.text, kExampleColumn);
      break;
    case Kind::Option:
      if (previous == Kind::Paragraph)
        text += "\n";
      text += twoColumns(block.shown, block.text, kOptionColumn);
      break;
    case Kind::Note:
      text += std::string(kOptionColumn, ' ') +
              wrapText(block.text, kWidth, kOptionColumn, kOptionColumn);
      break;
    }
    previous = block.kind;
  }
  return text;
}

} // namespace tessik
