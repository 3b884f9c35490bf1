// The list options as both programs read them: entries by name with their fields, the list's
// input and output entries, and recipes printed, saved and read.
#include "arguments/command_line.h"
#include "arguments/list_options.h"
#include "model/charset_entry.h"
#include "model/component_stream.h"
#include "model/conversion_catalogue.h"
#include "model/entry_options.h"
#include "model/filter_list_document.h"
#include "model/filter_list_file.h"
#include "model/io_entries.h"
#include "model/list_object.h"
#include "model/recipe_file.h"
#include "model/settings_store.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace tessik {
namespace {

class QuietHost : public TCommandLineHost {
public:
  void reportError(std::string_view) override {}
  void showStatus(std::string_view) override {}
  void showStandardStatus() override {}
  void quitWhenRunsEnd() override {}
  std::vector<std::string> planRun(const TFilterListDocument& list, const TGivenRun&) override {
    ranBytes.push_back(filterListBytes(list));
    return {};
  }
  std::vector<std::string> ranBytes; // the list of each /G
};

class ListOptionsReading : public ::testing::Test {
protected:
  // Reads the arguments as tessik does; the list as the last /G (or the end) left it.
  void read(const std::vector<std::string>& arguments) {
    host.ranBytes.clear();
    printed.str("");
    TCommandLine commandLine(list, host);
    TListOptions options(list, commandLine, settings, printed);
    commandLine.onLongOption = [&](const std::string& option) { return options.take(option); };
    commandLine.processCommandLine(arguments);
    problems = commandLine.usageProblemTexts();
    if (problems.empty())
      options.saveLists();
  }
  std::string captions() const {
    std::string text;
    for (int i = 0; i < list.count(); ++i)
      text += list.entry(i).title() + "\n";
    return text;
  }

  TMemorySettingsStore settings;
  TFilterListDocument list{settings};
  QuietHost host;
  std::ostringstream printed;
  std::vector<std::string> problems;
};

// A name does what its number and its switch do.
TEST_F(ListOptionsReading, NamesAddWhatNumbersAndSwitchesAdd) {
  const std::vector<std::vector<std::string>> same[] = {
      {{"--add=24"}, {"--add=base64-decode"}, {"--add=BASE64-DECODE"}},
      {{"/CU"}, {"--add=5"}, {"--add=upper-case"}},
      {{"/DE"}, {"--add=remove-trailing-blanks"}},
      {{"/TS4"}, {"--add=tabs-to-spaces,width=4"}},
      {{"/SCW=cat", "/R=dog"},
       {"--add=search-replace,search=cat,replace=dog,case=match,whole-words"}},
      {{"/AS=> "}, {"--add=text-at-line-start,text=> "}},
      {{"/AL1,5"}, {"--add=line-numbers,start=1,step=5"}},
      {{"--regex=a+", "--with=b"}, {"--add=replace-pattern,pattern=a+,replace=b"}},
      {{"--charset=BOM:UTF-8"}, {"--add=charset,from=BOM,to=UTF-8"}},
  };
  for (const auto& forms : same) {
    read(forms[0]);
    ASSERT_TRUE(problems.empty()) << problems[0];
    const std::string expected = captions();
    for (const std::vector<std::string>& form : forms) {
      SCOPED_TRACE(form[0]);
      read(form);
      ASSERT_TRUE(problems.empty()) << problems[0];
      EXPECT_EQ(captions(), expected);
    }
  }
}

// Every entry the window's menus make, with whatever values its page was given, is made by an
// --add= of its generic form; the input and output entries by their own options.
TEST_F(ListOptionsReading, EveryListTheWindowBuildsCanBeBuiltOnACommandLine) {
  std::mt19937 random(20260416);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    TMemorySettingsStore window;
    TFilterListDocument built(window);
    built.resetFilterList();
    for (const TMenuItem& item : menuItems()) {
      std::unique_ptr<TListObject> entry = newEntry(item, window);
      // The values a user might type: small numbers in and out of range, texts with commas.
      // A character set must be one ICU knows: those the page starts with stay.
      const bool charset = &entry->kind() == &TCharsetObject::entryKind;
      for (TField& f : entry->fieldList()) {
        if (f.variant || random() % 2 || (charset && std::holds_alternative<std::string*>(f.value)))
          continue;
        std::visit(
            [&](auto* v) {
              using T = std::remove_pointer_t<decltype(v)>;
              if constexpr (std::is_same_v<T, bool>)
                *v = random() % 2;
              else if constexpr (std::is_same_v<T, std::int32_t>)
                *v = f.range ? std::clamp<std::int32_t>(f.range->lowest + random() % 50,
                                                        f.range->lowest, f.range->highest)
                             : static_cast<std::int32_t>(random() % 3);
              else
                *v = std::string("a, b=\"c\"").substr(0, random() % 9);
            },
            f.value);
      }
      if (entry->rangeProblem().empty() && entry->problem(built.textMode()).empty())
        built.addFilter(std::move(entry));
    }
    auto& input = dynamic_cast<TInputObject&>(built.entry(0));
    input.recursion = random() % 2;
    input.skipBinary = random() % 3;
    auto& output = dynamic_cast<TOutputObject&>(built.entry(built.count() - 1));
    output.testMode = random() % 2;
    output.changeBaseDir = random() % 2;
    output.newBaseDir = "out, new";

    std::vector<std::string> arguments = {"--text=" + fieldOption(input, "text"),
                                          "--input=" + entryFieldOptions(input),
                                          "--output=" + entryFieldOptions(output)};
    for (int i = 1; i + 1 < built.count(); ++i)
      arguments.push_back("--add=" + entryOptions(built.entry(i)));
    read(arguments);
    ASSERT_TRUE(problems.empty()) << problems[0];
    EXPECT_EQ(recipeText(list), recipeText(built));
    EXPECT_EQ(filterListBytes(list), filterListBytes(built));
  }
}

TEST_F(ListOptionsReading, WhatCannotBeAddedIsAProblemOfTheCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  const Case cases[] = {
      {{"--add=rot-13"},
       "--add=rot-13: no conversion or entry is named \"rot-13\" (did you mean "
       "rot13?); tessik --help lists the names"},
      {{"--add=31"},
       "--add=31: expected a conversion number from 1 to " + std::to_string(lastConversionId()) +
           " or a name, as tessik --help lists them, not \"31\""},
      {{"--add=tabs-to-spaces,width=0"},
       "--add=tabs-to-spaces,width=0: Convert Tabs to Spaces (0): width 0 is out of range "
       "1..100000"},
      {{"--add=keep-lines-matching,pattern=("},
       "--add=keep-lines-matching,pattern=(: missing ): ("},
      {{"--add=charset,from=no-such-set,to=UTF-8"},
       "--add=charset,from=no-such-set,to=UTF-8: Unknown character set no-such-set"},
      {{"--add=output"},
       "--add=output: the list has its output entry; --output=FIELDS sets its fields"},
      {{"--input=from=disk"}, "--input=from=disk: from= takes clipboard|files, not \"disk\""},
      {{"--test-mode=perhaps"}, "--test-mode takes yes or no, not \"perhaps\""},
      {{"--keep-date="}, "--keep-date takes yes or no, not \"\""},
      {{"--file="}, "--file needs a file, folder or wildcard, for example --file=*.txt"},
      {{"--print=summary"},
       "--print=summary: --print shows the list's summary, --print=recipe the list as a recipe"},
      {{"/T", "--test-mode=no"}, "/T and --test-mode=no contradict each other in one run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    read(c.arguments);
    ASSERT_EQ(problems.size(), 1u);
    if (c.problem.ends_with(": ("))
      EXPECT_TRUE(problems[0].starts_with("--add=keep-lines-matching,pattern=(: ")) << problems[0];
    else
      EXPECT_EQ(problems[0], c.problem);
  }
}

// As /BP, /I, /N and /T do, the options of the input and output entries hold for their run,
// before or after /F=.
TEST_F(ListOptionsReading, InputAndOutputOptionsHoldForTheirRunAroundAFilterList) {
  testing::TempFolder folder;
  read({"--add=rot13", "--save=" + (folder / "plain.fll")});
  ASSERT_TRUE(problems.empty());
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before);
    std::vector<std::string> arguments = {"--input=from=clipboard", "--output=to=clipboard",
                                          "--keep-date=no", "--test-mode=no"};
    arguments.insert(before ? arguments.end() : arguments.begin(), "/F=" + (folder / "plain.fll"));
    read(arguments);
    ASSERT_TRUE(problems.empty()) << problems[0];
    EXPECT_EQ(captions(), "<clipboard input>\nUnscramble (ROT13)\n<clipboard output>\n");
    const auto& output = dynamic_cast<const TOutputObject&>(list.entry(2));
    EXPECT_FALSE(output.retainDate);
    EXPECT_FALSE(output.testMode);
  }
  read({"--output=new-folder,folder=\"out, new\"", "--file=a.txt", "--file=\" b.txt\""});
  EXPECT_EQ(captions(), "<file input:recurse,skip binary>\n"
                        "<file output:test mode,new base dir out, new>\n");
  EXPECT_EQ(list.fileList, (std::vector<std::string>{"a.txt", " b.txt"}));
}

// --print=recipe shows the list as a recipe, --save= keeps one when the name says so, and /F=
// reads it back as it reads a filter list file.
TEST_F(ListOptionsReading, RecipesArePrintedSavedAndRead) {
  testing::TempFolder folder;
  read({"--comment=Tidy, then number", "--text=unix", "--add=remove-trailing-blanks",
        "--add=line-numbers,start=1,step=1", "--print=recipe", "--save=" + (folder / "t.tessik"),
        "--save=" + (folder / "t.fll")});
  ASSERT_TRUE(problems.empty()) << problems[0];
  const std::string recipe = printed.str();
  EXPECT_EQ(testing::readFile(folder / "t.tessik"), recipe);
  EXPECT_TRUE(recipe.find("--comment=Tidy, then number\n--text=unix\n") != std::string::npos)
      << recipe;
  EXPECT_TRUE(recipe.find("--add=remove-trailing-blanks\n--add=line-numbers,start=1,step=1\n") !=
              std::string::npos)
      << recipe;
  const std::string bytes = testing::readFile(folder / "t.fll");
  EXPECT_TRUE(bytes.starts_with("TPF0"));

  read({"/F=" + (folder / "t.tessik"), "--save=" + (folder / "back.fll")});
  ASSERT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(testing::readFile(folder / "back.fll"), bytes);
  read({"/F=" + (folder / "t.fll"), "--print=recipe"});
  EXPECT_EQ(printed.str(), recipe);
}

TEST_F(ListOptionsReading, ARecipeWithAnErrorNamesItsLineAndNothingIsSaved) {
  testing::TempFolder folder;
  const std::string recipe =
      folder.write("bad.tessik", "# Tidy\n--add=remove-trailing-blanks\n--add=rot-13\n");
  read({"/F=" + recipe, "--save=" + (folder / "out.fll"), "a.txt", "/G"});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], recipe + ":3: no conversion or entry is named \"rot-13\" (did you mean "
                                  "rot13?); tessik --help lists the names");
  EXPECT_FALSE(testing::fileExists(folder / "out.fll"));
}

TEST(ListOptions, TheOptionsBothProgramsHandOnAreKnown) {
  for (std::string_view option :
       {"--add=rot13", "--input=from=files", "--output=to=files", "--text=unix", "--test-mode=no",
        "--keep-date=yes", "--file=a", "--comment=x", "--print", "--print=recipe",
        "--save=x.tessik", "--charset=a:b", "--in-place", "--exclude=x", "--follow-links"})
    EXPECT_TRUE(isListOption(option)) << option;
  for (std::string_view option : {"--stdio", "--printer", "--add", "--jobs=2", "--inputs=x"})
    EXPECT_FALSE(isListOption(option)) << option;
}

} // namespace
} // namespace tessik
