// The manual pages, the manual and the bash completion that the build writes from the option
// table and the catalogue, checked as a user meets them.

#include "arguments/option_table.h"
#include "model/conversion_catalogue.h"
#include "model/description_entries.h"
#include "model/entry_catalogue.h"
#include "model/io_entries.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tessik {
namespace {

namespace fs = std::filesystem;
using testing::commandOutput;
using testing::readFile;

const fs::path kShare = fs::path(TESSIK_BINARY_DIR) / "share";

class Completion : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(folder / "lists");
    for (const char* name : {"a.fll", "B.FLL", "notes.txt", "chars.map", "lists/x.fll"})
      std::ofstream(folder / name) << "x";
  }

  // What bash offers for the command line `line`, the cursor at its end, one per line in order.
  std::vector<std::string> offered(const std::string& line) {
    const std::string script = kShare / "bash-completion/completions/tessik";
    ::setenv("TESSIK_COMPLETION_LINE", line.c_str(), 1);
    const std::string command =
        "cd '" + folder.string() +
        "' && bash --norc --noprofile -c 'source \"$0\"; "
        "COMP_LINE=$TESSIK_COMPLETION_LINE; COMP_POINT=${#COMP_LINE}; "
        "read -ra COMP_WORDS <<<\"$COMP_LINE\"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
        "_tessik; printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" +
        script + "'";
    std::istringstream lines(commandOutput(command));
    std::vector<std::string> words;
    for (std::string word; std::getline(lines, word);)
      if (!word.empty())
        words.push_back(word);
    std::sort(words.begin(), words.end());
    return words;
  }

  testing::TempFolder temp;
  fs::path folder = temp.path();
};

using Words = std::vector<std::string>;

TEST_F(Completion, OffersFilterListsAndFoldersAfterTheFileSwitchInAnyCase) {
  EXPECT_EQ(offered("tessik /F="), (Words{"B.FLL", "a.fll", "lists"}));
  EXPECT_EQ(offered("tessik notes.txt -f=li"), (Words{"lists"}));
  EXPECT_EQ(offered("tessik /F=lists/"), (Words{"lists/x.fll"}));
  EXPECT_EQ(offered("tessik --run "), (Words{"B.FLL", "a.fll", "lists"}));
  EXPECT_EQ(offered("tessik-gui --open "), (Words{"B.FLL", "a.fll", "lists"}));
  EXPECT_EQ(offered("tessik /M="), (Words{"chars.map", "lists"}));
}

TEST_F(Completion, OffersEveryConversionByNumberAndNameAfterAdd) {
  Words expected;
  for (const TConversion& conversion : conversions()) {
    if (!conversion.offered())
      continue;
    expected.push_back(std::to_string(conversion.id));
    expected.emplace_back(conversion.name);
  }
  // And the names of the other entries --add= makes (not the list's input and output entries).
  for (const TNamedEntry& named : entryNames())
    if (named.kind != &TDescriptionObject::entryKind && named.kind != &TInputObject::entryKind &&
        named.kind != &TOutputObject::entryKind && named.kind != &TListObject::entryKind)
      expected.emplace_back(named.name);
  EXPECT_NE(std::find(expected.begin(), expected.end(), "sort"), expected.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(offered("tessik notes.txt --add="), expected);
  EXPECT_EQ(offered("tessik --add=upper"), (Words{"upper-case"}));
  EXPECT_EQ(offered("tessik --add=base64-d"), (Words{"base64-decode"}));
}

TEST_F(Completion, OffersSwitchesOptionsAndValuesFromTheTables) {
  struct Case {
    const char* line;
    Words expected;
  };
  const Case cases[] = {
      {"tessik -c", {"-CI", "-CL", "-CS", "-CT", "-CU"}},
      {"tessik /CU /dl", {"/DL"}},
      {"tessik -hA", {"-HA"}},
      {"tessik --jo", {"--jobs="}},
      {"tessik --text=", {"detect", "unix", "windows"}},
      {"tessik --set testM", {"testMode="}},
      {"tessik --charset=utf-16l", {"UTF-16LE"}},
      {"tessik --charset=UTF-8:UTF-16L", {"UTF-16LE", "UTF-16LE-BOM"}},
      {"tessik --charset=BOM:UTF-8:", {"?", "fffd", "report"}},
      {"tessik-gui --st", {}}, // --stdio belongs to tessik
      {"tessik-gui /UN", {"/UNINSTALL"}},
      {"tessik -- --ad", {}}, // after "--" only files
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(offered(c.line), c.expected);
  }
}

TEST(ManualPages, ManShowsBothWithoutWarningsAndWhatisReadsTheirNames) {
  if (std::system("command -v man >/dev/null && command -v lexgrog >/dev/null") != 0)
    GTEST_SKIP() << "man-db is not installed";
  for (const THelpDocument* document : {&commandLineHelp(), &windowHelp()}) {
    const std::string program(document->program);
    const fs::path page = kShare / "man/man1" / (program + ".1");
    SCOPED_TRACE(page.string());
    EXPECT_EQ(commandOutput("MANWIDTH=80 man --warnings -l '" + page.string() +
                            "' 2>&1 >/dev/null && echo shown"),
              "shown\n");
    EXPECT_EQ(commandOutput("lexgrog '" + page.string() + "'"),
              page.string() + ": \"" + program + " - " + std::string(document->summary) + "\"\n");
    const std::string shown = commandOutput("MANWIDTH=200 man -l '" + page.string() + "'");
    for (const THelpBlock& block : document->blocks) {
      if (block.kind == THelpBlock::Kind::Option) {
        EXPECT_NE(shown.find(std::string(block.shown)), std::string::npos) << block.shown;
      }
    }
  }
}

TEST(ManualPages, TheManualHoldsTheReferenceOfBothPrograms) {
  const std::string manual = readFile(kShare / "tessik/doc/manual.html");
  EXPECT_EQ(manual.find("<!-- reference:"), std::string::npos);
  for (const char* id : {"id=\"tessik-reference\"", "id=\"tessik-gui-reference\"",
                         "<h3>See before, undo after</h3>", "<h3>Task menu and tray icon</h3>"})
    EXPECT_NE(manual.find(id), std::string::npos) << id;
  for (const TConversion& conversion : conversions()) {
    if (conversion.offered()) {
      EXPECT_NE(manual.find(std::string(conversion.name)), std::string::npos) << conversion.name;
    }
  }
}

} // namespace
} // namespace tessik
