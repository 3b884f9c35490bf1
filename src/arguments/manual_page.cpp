#include "arguments/manual_page.h"

#include "arguments/help_text.h"
#include "model/conversion_catalogue.h"

#include <cctype>
#include <vector>

namespace tessik {

namespace {

using Kind = THelpBlock::Kind;
using Block = TReferenceBlock::Kind;

// What both markups are told, in the order of the page.
class PageWriter {
public:
  virtual ~PageWriter() = default;
  virtual void section(std::string_view title) = 0;
  virtual void subsection(std::string_view title) = 0;
  /// `text` already in the markup.
  virtual void paragraph(const std::string& text) = 0;
  virtual void item(const std::string& text) = 0;
  virtual void term(const std::string& shown, const std::string& text) = 0;
  virtual void code(std::string_view lines) = 0;
  virtual TMarkup markup() const = 0;
};

// An option as written in its help, the words bold and the values italic: an upper-case run
// after '=', ':' or '[', a word of its own that is no switch, and the lower-case letters of a
// switch ("/TSn").
std::string optionMarkup(std::string_view shown, TMarkup markup) {
  enum class Font { Plain, Bold, Italic };
  std::vector<Font> fonts(shown.size(), Font::Plain);
  for (std::size_t start = 0; start < shown.size();) {
    std::size_t end = start;
    while (end < shown.size() && shown[end] != ' ' && shown[end] != ',')
      ++end;
    const bool isSwitch = end > start && (shown[start] == '/' || shown[start] == '-');
    bool inValue = false;
    for (std::size_t i = start; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(shown[i]);
      const char before = i > start ? shown[i - 1] : ' ';
      if (!isSwitch || (shown[start] == '/' && std::islower(c)))
        inValue = std::isalpha(c) != 0;
      else if (std::isupper(c))
        inValue = inValue || before == '=' || before == ':' || before == '[';
      else
        inValue = false;
      fonts[i] = inValue ? Font::Italic : Font::Bold;
    }
    start = end + 1;
  }
  const bool roff = markup == TMarkup::Roff;
  std::string out;
  Font current = Font::Plain;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (fonts[i] != current) {
      if (current != Font::Plain)
        out += roff ? "\\fR" : current == Font::Bold ? "</b>" : "</var>";
      if (fonts[i] != Font::Plain)
        out += fonts[i] == Font::Bold ? (roff ? "\\fB" : "<b>") : (roff ? "\\fI" : "<var>");
      current = fonts[i];
    }
    out += plainMarkup(shown.substr(i, 1), markup, true);
  }
  if (current != Font::Plain)
    out += roff ? "\\fR" : current == Font::Bold ? "</b>" : "</var>";
  return out;
}

std::string conversionTerm(const TConversion& conversion, TMarkup markup) {
  const char* bold = markup == TMarkup::Roff ? "\\fB" : "<b>";
  const char* boldEnd = markup == TMarkup::Roff ? "\\fR" : "</b>";
  std::string term = bold + std::to_string(conversion.id) + boldEnd + ", " + bold +
                     plainMarkup(conversion.name, markup, true) + boldEnd;
  if (!conversion.commandLineSwitch.empty())
    term += ", " + std::string(bold) + plainMarkup(conversion.commandLineSwitch, markup) + boldEnd;
  return term;
}

void writePage(const THelpDocument& document, std::span<const TReferenceBlock> reference,
               PageWriter& writer) {
  const TMarkup markup = writer.markup();
  const auto plain = [markup](std::string_view text) { return plainMarkup(text, markup, true); };
  std::vector<const THelpBlock*> examples;
  bool inDescription = true;
  writer.section("Description");
  for (const THelpBlock& block : document.blocks) {
    if (block.kind != Kind::Paragraph && inDescription) {
      inDescription = false;
      writer.section("Options");
    }
    switch (block.kind) {
    case Kind::Paragraph:
    case Kind::Note:
      writer.paragraph(plain(block.text));
      break;
    case Kind::Heading: {
      std::string_view title = block.shown;
      if (title.ends_with(':'))
        title.remove_suffix(1);
      if (!title.empty())
        writer.subsection(title);
      break;
    }
    case Kind::Examples:
      break;
    case Kind::Example:
      examples.push_back(&block);
      break;
    case Kind::Option:
      writer.term(optionMarkup(block.shown, markup), plain(block.text));
      break;
    case Kind::Conversions:
      writer.section("Built-in conversions");
      writer.paragraph(plain("Each is added by --add= with its number or its name, or by the "
                             "switch shown:"));
      for (const TConversion& conversion : conversions())
        if (conversion.offered())
          writer.term(conversionTerm(conversion, markup),
                      plain(std::string(conversion.title) + ": " +
                            std::string(conversion.text.substr(0, conversion.text.find("\r\n")))));
      break;
    case Kind::Entries:
      writer.section("Entries with fields");
      writer.paragraph(plain("Each is added by --add=NAME,FIELD=VALUE,... with one of its names; "
                             "the list's own input and output entries are set by --input= and "
                             "--output=:"));
      for (const TEntryHelp& entry : entryHelp()) {
        // A line may break after each '|' of a long list of choices.
        std::string fields = plain(entry.fields);
        const std::string_view breakAfter = markup == TMarkup::Roff ? "|\\:" : "|<wbr>";
        for (std::size_t at = fields.find('|'); at != std::string::npos;
             at = fields.find('|', at + breakAfter.size()))
          fields.replace(at, 1, breakAfter);
        writer.term((markup == TMarkup::Roff ? "\\fB" : "<code>") + plain(entry.names) +
                        (markup == TMarkup::Roff ? "\\fR" : "</code>"),
                    fields);
      }
      break;
    }
  }
  const auto writeExamples = [&] {
    for (const THelpBlock* example : examples)
      writer.term((markup == TMarkup::Roff ? "\\fB" : "<code>") + plain(example->shown) +
                      (markup == TMarkup::Roff ? "\\fR" : "</code>"),
                  plain(example->text));
    examples.clear();
  };
  for (const TReferenceBlock& block : reference) {
    switch (block.kind) {
    case Block::Section:
      writer.section(block.text);
      if (block.text == "Examples")
        writeExamples();
      break;
    case Block::Subsection:
      writer.subsection(block.text);
      break;
    case Block::Paragraph:
      writer.paragraph(inlineMarkup(block.text, markup));
      break;
    case Block::Item:
      writer.item(inlineMarkup(block.text, markup));
      break;
    case Block::Code:
      writer.code(block.text);
      break;
    }
  }
  if (!examples.empty()) {
    writer.section("Examples");
    writeExamples();
  }
}

// A text line of roff must not begin with a control character.
std::string roffLine(const std::string& text) {
  return (text.starts_with('.') || text.starts_with('\'') ? "\\&" : "") + text + "\n";
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

class RoffWriter final : public PageWriter {
public:
  std::string out;

  void section(std::string_view title) override {
    out += ".SH " + plainMarkup(upper(title), TMarkup::Roff, true) + "\n";
  }
  void subsection(std::string_view title) override {
    out += ".SS " + plainMarkup(title, TMarkup::Roff, true) + "\n";
  }
  void paragraph(const std::string& text) override { out += ".PP\n" + roffLine(text); }
  void item(const std::string& text) override { out += ".IP \\(bu 2\n" + roffLine(text); }
  void term(const std::string& shown, const std::string& text) override {
    out += ".TP\n" + roffLine(shown);
    if (!text.empty())
      out += roffLine(text);
  }
  void code(std::string_view lines) override {
    out += ".PP\n.RS 4\n.nf\n";
    std::size_t at = 0;
    while (at < lines.size()) {
      const std::size_t end = std::min(lines.find('\n', at), lines.size());
      out += roffLine(plainMarkup(lines.substr(at, end - at), TMarkup::Roff, true));
      at = end + 1;
    }
    out += ".fi\n.RE\n";
  }
  TMarkup markup() const override { return TMarkup::Roff; }
};

class HtmlWriter final : public PageWriter {
public:
  std::string out;

  void section(std::string_view title) override {
    close();
    out += "<h3>" + plainMarkup(title, TMarkup::Html) + "</h3>\n";
  }
  void subsection(std::string_view title) override {
    close();
    out += "<h4>" + plainMarkup(title, TMarkup::Html) + "</h4>\n";
  }
  void paragraph(const std::string& text) override {
    close();
    out += "<p>" + text + "</p>\n";
  }
  void item(const std::string& text) override {
    open("<ul>\n", "</ul>\n");
    out += "  <li>" + text + "</li>\n";
  }
  void term(const std::string& shown, const std::string& text) override {
    open("<dl>\n", "</dl>\n");
    out += "  <dt>" + shown + "</dt>";
    if (!text.empty())
      out += "<dd>" + text + "</dd>";
    out += "\n";
  }
  void code(std::string_view lines) override {
    close();
    std::string_view body = lines;
    if (body.ends_with('\n'))
      body.remove_suffix(1);
    out += "<pre>" + plainMarkup(body, TMarkup::Html) + "</pre>\n";
  }
  TMarkup markup() const override { return TMarkup::Html; }

  void close() {
    out += closing;
    closing.clear();
  }

private:
  void open(std::string_view opening, std::string_view closingTag) {
    if (closing == closingTag)
      return;
    close();
    out += opening;
    closing = closingTag;
  }
  std::string closing;
};

} // namespace

std::string manualPage(const THelpDocument& document, std::span<const TReferenceBlock> reference,
                       const TManualEdition& edition) {
  RoffWriter writer;
  const std::string program = plainMarkup(document.program, TMarkup::Roff, true);
  writer.out = ".\\\" Made from the option table and the reference text of " +
               std::string(document.program) + " by tessik-docs.\n";
  writer.out += ".TH " + upper(program) + " 1 " + std::string(edition.date) + " \"Tessik " +
                std::string(edition.version) + "\" \"User Commands\"\n";
  // Options and paths read best unbroken.
  writer.out += ".nh\n.ad l\n";
  writer.out +=
      ".SH NAME\n" + program + " \\- " + plainMarkup(document.summary, TMarkup::Roff, true) + "\n";
  writer.out += ".SH SYNOPSIS\n.B " + program + "\n" +
                roffLine(plainMarkup(document.usage, TMarkup::Roff, true));
  writePage(document, reference, writer);
  return writer.out;
}

std::string manualHtml(const THelpDocument& document, std::span<const TReferenceBlock> reference,
                       std::string_view heading, std::string_view id) {
  HtmlWriter writer;
  writer.out = "<h2 id=\"" + plainMarkup(id, TMarkup::Html) + "\">" +
               plainMarkup(heading, TMarkup::Html) + "</h2>\n";
  writer.out += "<p><code>" + plainMarkup(document.program, TMarkup::Html) + " " +
                plainMarkup(document.usage, TMarkup::Html) + "</code></p>\n";
  writePage(document, reference, writer);
  writer.close();
  return writer.out;
}

} // namespace tessik
