#include "arguments/manual_page.h"
#include "arguments/reference_text.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using Kind = TReferenceBlock::Kind;

TEST(ReferenceText, ReadsSectionsParagraphsItemsAndCode) {
  const std::string markdown = "# title, left out\n"
                               "<!-- a note, left out -->\n"
                               "<!-- a note over\n"
                               "     two lines -->\n"
                               "## Exit status\n"
                               "\n"
                               "One line\n"
                               "and the next.\n"
                               "\n"
                               "- `0`: all well,\n"
                               "  said on two lines.\n"
                               "- `1`: errors.\n"
                               "### More\n"
                               "```\n"
                               "  tessik /CU   # kept as written\n"
                               "\n"
                               "```\n";
  const std::vector<TReferenceBlock> expected = {
      {Kind::Section, "Exit status"},
      {Kind::Paragraph, "One line and the next."},
      {Kind::Item, "`0`: all well, said on two lines."},
      {Kind::Item, "`1`: errors."},
      {Kind::Subsection, "More"},
      {Kind::Code, "  tessik /CU   # kept as written\n\n"},
  };
  EXPECT_EQ(readReference(markdown), expected);
}

TEST(ReferenceText, MarksUpAndEscapesForBothMarkups) {
  struct Case {
    const char* name;
    std::string_view text;
    std::string roff, html;
  };
  const Case cases[] = {
      {"code is bold, its dashes minus signs", "use `--in-place`", "use \\fB\\-\\-in\\-place\\fR",
       "use <code>--in-place</code>"},
      {"prose keeps its hyphens", "well-formed", "well-formed", "well-formed"},
      {"emphasis and strong", "*a* **b**", "\\fIa\\fR \\fBb\\fR", "<em>a</em> <strong>b</strong>"},
      {"a lone star stays", "2 * 3", "2 * 3", "2 * 3"},
      {"backslashes", "`\\1` and \\n", "\\fB\\e1\\fR and \\en", "<code>\\1</code> and \\n"},
      {"what HTML gives a meaning to", "a<b & \"c\"", "a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inlineMarkup(c.text, TMarkup::Roff), c.roff);
    EXPECT_EQ(inlineMarkup(c.text, TMarkup::Html), c.html);
  }
}

TEST(ManualPage, NoTextLineStartsARequestAndOptionsShowTheirValuesInItalics) {
  constexpr THelpBlock blocks[] = {
      {THelpBlock::Kind::Paragraph, "", ".fll files and 'quoted' first words"},
      {THelpBlock::Kind::Option, "--charset=FROM:TO[:WHAT]", "convert",
       "--charset=", TOptionValue::Charset},
      {THelpBlock::Kind::Option, "/TSn /ALstart,step", "numbers", "/TS /AL", TOptionValue::Number},
      {THelpBlock::Kind::Option, "--open FILE", "open", "--open", TOptionValue::FilterList},
  };
  const THelpDocument document{"demo", "a demonstration", "[FILE]...", blocks};
  const std::vector<TReferenceBlock> reference = {{Kind::Section, "Examples"},
                                                  {Kind::Paragraph, ".hidden? no"}};
  const std::string page = manualPage(document, reference, {"2027-01-03", "1.0"});
  EXPECT_NE(page.find(".TH DEMO 1 2027-01-03 \"Tessik 1.0\" \"User Commands\"\n"),
            std::string::npos);
  EXPECT_NE(page.find(".SH NAME\ndemo \\- a demonstration\n"), std::string::npos);
  EXPECT_NE(page.find("\n\\&.fll files"), std::string::npos);
  EXPECT_NE(page.find("\n\\&.hidden? no"), std::string::npos);
  EXPECT_NE(page.find("\\fB\\-\\-charset=\\fR\\fIFROM\\fR\\fB:\\fR\\fITO\\fR\\fB[:\\fR\\fIWHAT\\fR"
                      "\\fB]\\fR"),
            std::string::npos);
  EXPECT_NE(page.find("\\fB/TS\\fR\\fIn\\fR \\fB/AL\\fR\\fIstart\\fR,\\fIstep\\fR"),
            std::string::npos);
  EXPECT_NE(page.find("\\fB\\-\\-open\\fR \\fIFILE\\fR"), std::string::npos);
  EXPECT_NE(page.find(".SH EXAMPLES"), std::string::npos);
}

} // namespace
} // namespace tessik
