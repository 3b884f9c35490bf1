#include "arguments/reference_text.h"

namespace tessik {

namespace {

std::string_view trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  return line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
}

void appendEscaped(std::string& out, char c, TMarkup markup, bool minus) {
  if (markup == TMarkup::Html) {
    switch (c) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    default:
      out += c;
      return;
    }
  }
  if (c == '\\')
    out += "\\e";
  else if (c == '\n')
    out += ' '; // one line of roff: a line break could start a request
  else if (c == '\r')
    return;
  else if (c == '-' && minus)
    out += "\\-";
  else
    out += c;
}

const char* fontStart(char mark, int stars, TMarkup markup) {
  if (markup == TMarkup::Html)
    return mark == '`' ? "<code>" : stars == 2 ? "<strong>" : "<em>";
  return mark == '`' || stars == 2 ? "\\fB" : "\\fI";
}

const char* fontEnd(char mark, int stars, TMarkup markup) {
  if (markup == TMarkup::Html)
    return mark == '`' ? "</code>" : stars == 2 ? "</strong>" : "</em>";
  return "\\fR";
}

} // namespace

std::vector<TReferenceBlock> readReference(std::string_view markdown) {
  using Kind = TReferenceBlock::Kind;
  std::vector<TReferenceBlock> blocks;
  bool inCode = false;
  bool inComment = false;
  bool open = false; // the last block takes the next line of text
  std::size_t at = 0;
  while (at <= markdown.size()) {
    const std::size_t end = std::min(markdown.find('\n', at), markdown.size());
    std::string_view raw = markdown.substr(at, end - at);
    at = end + 1;
    if (!raw.empty() && raw.back() == '\r')
      raw.remove_suffix(1);
    const std::string_view line = trimmed(raw);
    if (line.starts_with("```")) {
      if (!inCode)
        blocks.push_back({Kind::Code, ""});
      inCode = !inCode;
      open = false;
      continue;
    }
    if (inCode) {
      blocks.back().text.append(raw).append("\n");
      continue;
    }
    if (inComment) {
      inComment = line.find("-->") == std::string_view::npos;
      continue;
    }
    if (line.empty()) {
      open = false;
    } else if (line.starts_with("<!--")) {
      inComment = line.find("-->") == std::string_view::npos;
      open = false;
    } else if (line.starts_with("# ")) {
      open = false;
    } else if (line.starts_with("## ")) {
      blocks.push_back({Kind::Section, std::string(trimmed(line.substr(3)))});
      open = false;
    } else if (line.starts_with("### ")) {
      blocks.push_back({Kind::Subsection, std::string(trimmed(line.substr(4)))});
      open = false;
    } else if (line.starts_with("- ") && raw.starts_with("- ")) {
      blocks.push_back({Kind::Item, std::string(trimmed(line.substr(2)))});
      open = true;
    } else if (open) {
      blocks.back().text.append(" ").append(line);
    } else {
      blocks.push_back({Kind::Paragraph, std::string(line)});
      open = true;
    }
  }
  return blocks;
}

std::string plainMarkup(std::string_view text, TMarkup markup, bool minus) {
  std::string out;
  for (const char c : text)
    appendEscaped(out, c, markup, minus);
  return out;
}

std::string inlineMarkup(std::string_view text, TMarkup markup) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '`' || c == '*') {
      const int stars = c == '*' && i + 1 < text.size() && text[i + 1] == '*' ? 2 : 1;
      const std::string_view mark = text.substr(i, c == '`' ? 1 : stars);
      const std::size_t close = text.find(mark, i + mark.size());
      // A lone '*' (as in "*.txt" outside code) stays as it is.
      if (close != std::string_view::npos && close > i + mark.size()) {
        out += fontStart(c, stars, markup);
        for (const char inside : text.substr(i + mark.size(), close - i - mark.size()))
          appendEscaped(out, inside, markup, c == '`');
        out += fontEnd(c, stars, markup);
        i = close + mark.size();
        continue;
      }
    }
    appendEscaped(out, c, markup, false);
    ++i;
  }
  return out;
}

} // namespace tessik
