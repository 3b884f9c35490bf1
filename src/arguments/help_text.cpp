#include "arguments/help_text.h"

#include "model/conversion_catalogue.h"

#include <algorithm>

namespace tessik {

namespace {

constexpr std::size_t kWidth = 96;
constexpr std::size_t kOptionColumn = 16;  // where an option's explanation starts
constexpr std::size_t kExampleColumn = 50; // where an example's explanation starts

std::string conversionList() {
  std::string text;
  for (const TConversion& conversion : conversions()) {
    if (!conversion.offered())
      continue;
    std::string line = "  " + std::string(conversion.id < 10 ? " " : "") +
                       std::to_string(conversion.id) + "  " + std::string(conversion.title);
    if (!conversion.commandLineSwitch.empty()) {
      line.resize(std::max<std::size_t>(line.size() + 2, 52), ' ');
      line += conversion.commandLineSwitch;
    }
    text += line + "\n";
  }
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
