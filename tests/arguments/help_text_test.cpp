#include "arguments/help_text.h"
#include "arguments/option_table.h"
#include "model/conversion_catalogue.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tessik {
namespace {

TEST(HelpText, WrapsAtBlanksAndIndentsTheFollowingLines) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t width, first, indent;
    std::string expected;
  };
  const Case cases[] = {
      {"fits", "one two", 20, 0, 0, "one two\n"},
      {"breaks before the word that passes", "aaa bbb ccc", 7, 0, 2, "aaa bbb\n  ccc\n"},
      {"the first line starts further on", "aaa bbb", 8, 4, 4, "aaa\n    bbb\n"},
      {"a long word keeps a line of its own", "x abcdefghij y", 5, 0, 0, "x\nabcdefghij\ny\n"},
      {"runs of blanks count once", "a  b", 10, 0, 0, "a b\n"},
      {"nothing", "", 10, 0, 0, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrapText(c.text, c.width, c.first, c.indent), c.expected);
  }
}

TEST(HelpText, EveryLineOfBothProgramsFitsNinetySixColumns) {
  for (const THelpDocument* document : {&commandLineHelp(), &windowHelp()}) {
    std::istringstream lines(helpText(*document));
    for (std::string line; std::getline(lines, line);) {
      SCOPED_TRACE(line);
      EXPECT_LE(line.size(), 96u);
    }
  }
}

TEST(HelpText, ShowsEveryOptionAndEveryOfferedConversionWithItsSwitch) {
  const std::string text = helpText(commandLineHelp());
  EXPECT_TRUE(text.starts_with("Usage: tessik [OPTION | SWITCH | FILE]...\n"));
  for (const THelpBlock& block : commandLineHelp().blocks) {
    if (block.kind == THelpBlock::Kind::Option) {
      EXPECT_NE(text.find("  " + std::string(block.shown)), std::string::npos) << block.shown;
    }
  }
  for (const TConversion& conversion : conversions()) {
    if (!conversion.offered())
      continue;
    const std::size_t at =
        text.find(std::to_string(conversion.id) + "  " + std::string(conversion.title));
    ASSERT_NE(at, std::string::npos) << conversion.title;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with(std::string(conversion.commandLineSwitch))) << line;
  }
}

} // namespace
} // namespace tessik
