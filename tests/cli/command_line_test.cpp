#include "program_runner.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

// The entry titles of a printed summary, input and output entries included.
std::vector<std::string> entriesOf(const std::string& summary) {
  std::vector<std::string> titles;
  const std::size_t start = summary.find("-----------\n");
  const std::size_t end = summary.find("\n\nFiles List");
  // Without both markers the result is an empty list, which a comparison with expected titles then
  // reports.
  if (start == std::string::npos || end == std::string::npos)
    return titles;
  // The 12 skips eleven dashes and their newline. The + 1 takes in the newline after the last
  // title, so each title ends in one and find succeeds; without it line would be npos, line + 1
  // would wrap to 0 and the loop would not end.
  std::string_view rest = std::string_view(summary).substr(start + 12, end - start - 12 + 1);
  while (!rest.empty()) {
    const std::size_t line = rest.find('\n');
    titles.emplace_back(rest.substr(0, line));
    rest.remove_prefix(line + 1);
  }
  return titles;
}

std::vector<std::string> filesOf(const std::string& summary) {
  std::vector<std::string> files;
  const std::size_t start = summary.find("Files List\n----------\n");
  const std::size_t end = summary.find("\nFile Processing Options");
  if (start == std::string::npos || end == std::string::npos)
    return files;
  // The 22 is "Files List" with its newline (11) and ten dashes with theirs (11). No + 1 is needed
  // here: the end marker starts at the blank line's newline, so the one that ends the last name is
  // already inside.
  std::string_view rest = std::string_view(summary).substr(start + 22, end - start - 22);
  while (!rest.empty()) {
    const std::size_t line = rest.find('\n');
    files.emplace_back(rest.substr(0, line));
    rest.remove_prefix(line + 1);
  }
  return files;
}

constexpr const char* kInput = "<file input:recurse,skip binary>";
constexpr const char* kOutput = "<file output:test mode>";

TEST(CommandLine, SwitchesAreCaseInsensitive) {
  ProgramFolder folder;
  const ProgramResult result = folder.run({"/CU", "/cu", "-dl", "/HA", "/PE", "--print"});
  EXPECT_EQ(result.status, 0) << result.err;
  // A repeated switch adds a second entry, and the entries stand in the order of the switches,
  // between input and output.
  const std::vector<std::string> expected = {kInput,
                                             "Convert to UPPERCASE",
                                             "Convert to UPPERCASE",
                                             "Remove blank lines",
                                             "Convert ANSI => OEM",
                                             "Convert EBCDIC => ASCII",
                                             kOutput};
  EXPECT_EQ(entriesOf(result.out), expected);
  EXPECT_TRUE(filesOf(result.out).empty());
}

TEST(CommandLine, AbsolutePathsAreFilesAndDoubleDashEndsTheSwitches) {
  ProgramFolder folder;
  folder.write("docs/a.txt", "a");
  ProgramResult result =
      folder.run({"/home/ann/report.txt", "/data/x", "/etc", "-cu", "docs", "--print"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(entriesOf(result.out),
            (std::vector<std::string>{kInput, "Convert to UPPERCASE", kOutput}));
  // /etc and docs are existing folders and get the wildcard; the other two paths stay as given.
  // Nothing has to be there to be listed.
  EXPECT_EQ(filesOf(result.out),
            (std::vector<std::string>{"/home/ann/report.txt", "/data/x", "/etc/*.*", "docs/*.*"}));

  // After "--" even /CU and /G are files, so nothing runs.
  result = folder.run({"--stdio", "--", "/CU", "/G"}, "text");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
}

TEST(CommandLine, SlashesAfterTheEqualsSignAndDashArgumentsNoRowTakes) {
  ProgramFolder folder;
  // A '/' after the '=' leaves a switch a switch; a dash argument no switch takes stays a file,
  // spelt as given.
  ProgramResult result = folder.run({"--stdio", "/S=a/b", "-R=/usr/x", "/G"}, "a/b c\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "/usr/x c\n");

  // With the setting off, the TRUE checked below can come only from -T.
  ASSERT_EQ(folder.run({"--set", "testMode=0"}).status, 0);
  // The file has to exist: where it does not, -notes.txt is refused as an unknown switch, as a row
  // of the test for badly formed switches shows.
  folder.write("-notes.txt", "n");
  result = folder.run({"-notes.txt", "-T", "--print"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(filesOf(result.out), std::vector<std::string>{"-notes.txt"});
  EXPECT_NE(result.out.find("Test mode: TRUE\n"), std::string::npos);
}

TEST(CommandLine, PendingSearchTextWaitsForItsReplacementAndIsUsedOnce) {
  ProgramFolder folder;
  // /K between /S=x and /R=y sets a flag but leaves the waiting text alone, so the second pair
  // still becomes one entry.
  const ProgramResult result = folder.run({"/SC=abc", "/R=xyz", "/S=x", "/K", "/R=y", "--print"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(entriesOf(result.out), (std::vector<std::string>{kInput, "Replace 'abc' with 'xyz'",
                                                             "Replace 'x' with 'y'", kOutput}));
  EXPECT_TRUE(filesOf(result.out).empty());
}

TEST(CommandLine, PendingCaseAndWordFlagsLastUntilTheNextReplacementOrRun) {
  ProgramFolder folder;
  struct Row {
    const char* name;
    std::vector<std::string> switches;
    const char* expected;
  };
  // The input is "ABC abc abcd Abc". The plain search ignores case and hits all four words, "abcd"
  // becoming "xd". With the case flag "abc" is found in the second and third word only; with the
  // word flag "abcd" is passed over. In the last row the first pair gives "ABC x xd Abc", and the
  // second, whose case flag is gone, turns the remaining ABC and Abc into y.
  const Row rows[] = {
      {"plain", {"/S=abc", "/R=x"}, "x x xd x\n"},
      {"case letter", {"/SC=abc", "/R=x"}, "ABC x xd Abc\n"},
      {"case switch", {"/K", "/S=abc", "/R=x"}, "ABC x xd Abc\n"},
      {"flag kept by a later /S", {"/SC=q", "/S=abc", "/R=x"}, "ABC x xd Abc\n"},
      {"whole word", {"/SW=abc", "/R=x"}, "x x abcd x\n"},
      {"both, any case, text kept", {"/sCw=Abc", "/R=x"}, "ABC abc abcd x\n"},
      {"cleared by /R=", {"/SC=abc", "/R=x", "/S=abc", "/R=y"}, "y x xd y\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = {"--stdio"};
    arguments.insert(arguments.end(), row.switches.begin(), row.switches.end());
    arguments.push_back("/G");
    const ProgramResult result = folder.run(arguments, "ABC abc abcd Abc\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, row.expected);
  }

  // /G forgets the pending text and flags: the second run's /R= has no search text, and its
  // search has no case rule.
  const ProgramResult forgotten = folder.run({"/S=abc", "/R=y", "/G", "/R=x", "--print"});
  EXPECT_EQ(forgotten.status, 2);
  EXPECT_NE(forgotten.err.find("/R=x has no search text"), std::string::npos) << forgotten.err;
  folder.write("a.txt", "ABC abc\n");
  folder.write("b.txt", "q\n");
  EXPECT_EQ(folder.run({"--set", "testMode=0"}).status, 0);
  const ProgramResult result =
      folder.run({"/K", "/SW=q", "/R=", "b.txt", "/G", "a.txt", "/S=abc", "/R=x", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("a.txt"), "x x\n");
  EXPECT_EQ(folder.read("b.txt"), "\n");
}

TEST(CommandLine, NumberSwitchesReadTheirDigits) {
  ProgramFolder folder;
  const ProgramResult result =
      folder.run({"/ST4", "/ST123", "/AL100,10", "/WW72", "/EF80D", "/ERAN", "--print"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(entriesOf(result.out),
            (std::vector<std::string>{kInput, "Convert Spaces to Tabs (4)",
                                      "Convert Spaces to Tabs (123)", "Add line numbers (100,10)",
                                      "Word wrap (column width 72)",
                                      "Convert End of Lines - Fixed (80) to DOS",
                                      "Convert End of Lines - Auto to None", kOutput}));
  EXPECT_TRUE(filesOf(result.out).empty());
}

TEST(CommandLine, TextAndLineEndSwitchesReadTheirLetters) {
  ProgramFolder folder;
  const ProgramResult result =
      folder.run({"/AS=Hi There", "/aT=Top", "/AE=End", "/ERF3U", "/eud", "/EAU", "--print"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(
      entriesOf(result.out),
      (std::vector<std::string>{
          kInput, "Add text to start of lines - Hi There", "Add text at start of file - Top",
          "Add text at end of file - End", "Convert End of Lines - Fixed (3) to Unix",
          "Convert End of Lines - Unix to DOS", "Convert End of Lines - Auto to Unix", kOutput}));
  EXPECT_TRUE(filesOf(result.out).empty());
}

// A typo must not run a different list: the switch is named with what it expects, nothing runs
// and nothing is saved.
TEST(CommandLine, ASwitchThatIsNotWellFormedIsRefusedAndNothingRuns) {
  ProgramFolder folder;
  // In test mode a.txt would stay as it is even if the run took place, and the check on its
  // content would prove nothing.
  ASSERT_EQ(folder.run({"--set", "testMode=0"}).status, 0);
  struct Row {
    const char* argument;
    const char* message;
  };
  // Each message is searched for as a part of the error output, so a row may give just its
  // beginning. The last two rows are well formed but stand alone: a replacement without a search
  // text, and a search text without a replacement.
  const Row rows[] = {
      {"/CUU", "Bad switch /CUU: expected one of /CU /CL /CT /CS /CI"},
      {"/CZ", "Bad switch /CZ: expected one of /CU"},
      {"/C", "Bad switch /C: expected one of /CU"},
      {"/DEE", "Bad switch /DEE: expected one of /DL /DE"},
      {"-hx", "Bad switch -hx: expected one of /HA /HO"},
      {"/PX", "Bad switch /PX: expected one of /PA /PE"},
      {"/SX=a", "Bad switch /SX=a: expected /S=TEXT"},
      {"/STE=x", "Bad switch /STE=x: expected /S=TEXT"},
      {"/S=", "Bad switch /S=: expected /S=TEXT"},
      {"/S", "Bad switch /S: expected /S=TEXT or /STn"},
      {"/EDX", "Bad switch /EDX: expected /EXY"},
      {"/EDUX", "Bad switch /EDUX: expected /EXY"},
      {"/EU", "Bad switch /EU: expected /EXY"},
      {"/EFD", "Bad switch /EFD: expected /EXY"},
      {"/E", "Bad switch /E: expected /EXY"},
      {"/TS", "Bad switch /TS: expected /TSn with a tab width n of 1 to 3 digits, as /TS4"},
      {"/TSx", "Bad switch /TSx: expected /TSn"},
      {"/ST1234", "Bad switch /ST1234: expected /STn"},
      {"/WW", "Bad switch /WW: expected /WWn with a column n of 1 to 3 digits, as /WW72"},
      {"/AL", "Bad switch /AL: expected /ALstart,step"},
      {"/AL100", "Bad switch /AL100: expected /ALstart,step"},
      {"/ALx,1", "Bad switch /ALx,1: expected /ALstart,step"},
      {"/AX=1", "Bad switch /AX=1: expected /AS=TEXT, /AT=TEXT or /AE=TEXT"},
      {"/A=1", "Bad switch /A=1: expected /AS=TEXT"},
      {"/B", "Bad switch /B: expected /BP or /BS"},
      {"/BX", "Bad switch /BX: expected /BP or /BS"},
      {"/F=", "Bad switch /F=: expected /F=FILE"},
      {"/Fx.fll", "Bad switch /Fx.fll: expected /F=FILE"},
      {"/L=", "Bad switch /L=: expected /L=FILE"},
      {"/M", "Bad switch /M: expected /M=FILE"},
      {"/GO", "Unknown switch /GO (tessik --help lists the switches"},
      {"/XYZ", "Unknown switch /XYZ"},
      {"-notes.txt", "Unknown switch -notes.txt"},
      {"/R=x", "/R=x has no search text: give it with /S=TEXT just before"},
      {"/S=cat", "/S=cat has no /R= after it"},
  };
  folder.write("a.txt", "a\n");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.argument);
    const ProgramResult result =
        folder.run({"a.txt", "/CL", row.argument, "--save=typo.fll", "/CU", "/G"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Nothing was run or saved"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Complete."), std::string::npos) << result.err;
    EXPECT_EQ(folder.read("a.txt"), "a\n");
    EXPECT_FALSE(folder.exists("typo.fll"));
  }
}

TEST(CommandLine, ASwitchThatAlsoNamesAFileIsAnErrorBeforeAnythingRuns) {
  ProgramFolder folder;
  folder.write("-cu", "keep\n");
  folder.write("notes.txt", "notes\r\n");
  // As the shell's `*` gives them: "-cu" first.
  folder.useProgram("/bin/sh");
  const std::string tessik = std::string(TESSIK_BINARY_DIR) + "/bin/tessik";
  ProgramResult result = folder.run({"-c", "exec " + tessik + " --in-place * /EDU /G"});
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_NE(result.err.find("-cu is a file here and also the switch /CU: write ./-cu for the file "
                            "or /CU for the switch"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(folder.read("notes.txt"), "notes\r\n");
  EXPECT_EQ(folder.read("-cu"), "keep\n");

  // Either reading, written so that it is one.
  folder.useProgram(tessik);
  result = folder.run({"--in-place", "./-cu", "notes.txt", "/EDU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("notes.txt"), "notes\n");
  result = folder.run({"--in-place", "notes.txt", "/CU", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("notes.txt"), "NOTES\n");
  EXPECT_EQ(folder.read("-cu"), "keep\n");

  // A name alone is enough, whatever it names, and a run switch is no exception.
  ASSERT_EQ(::symlink("nowhere", folder.file("-g").c_str()), 0);
  result = folder.run({"--in-place", "notes.txt", "/CL", "-g"});
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_NE(result.err.find("-g is a file here and also the switch /G"), std::string::npos)
      << result.err;
  EXPECT_EQ(folder.read("notes.txt"), "NOTES\n");
}

TEST(CommandLine, FilesAfterTheLastRunAreAnErrorBeforeAnythingRuns) {
  ProgramFolder folder;
  ASSERT_EQ(folder.run({"--set", "testMode=0"}).status, 0);
  folder.write("a.txt", "a\n");
  folder.write("z1.txt", "z\n");
  // a.txt stands before /G and would be a valid run by itself. It stays unchanged because the
  // files left over are found before the first run starts. The message repeats the pattern *.none
  // as it was typed.
  ProgramResult result = folder.run({"a.txt", "/CU", "/G", "z1.txt", "*.none"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Files after the last /G would not be converted: z1.txt *.none"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(folder.read("a.txt"), "a\n");
  result = folder.run({"/EDU", "/G", "z1.txt"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(folder.read("z1.txt"), "z\n");
  // Files kept for a saved list are no error.
  result = folder.run({"a.txt", "/CU", "/G", "z1.txt", "--save=z.fll"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("a.txt"), "A\n");
  EXPECT_EQ(folder.read("z1.txt"), "z\n");
}

TEST(CommandLine, ASecondFilterListIsInsertedAfterTheInputEntryAndBringsItsFiles) {
  ProgramFolder folder;
  // Each saved list carries entries and a file of its own, so the result below shows what came
  // from which.
  ASSERT_EQ(folder.run({"/CU", "/DL", "first.txt", "--save=a.fll"}).status, 0);
  ASSERT_EQ(folder.run({"/CL", "b1.txt", "--save=b.fll"}).status, 0);

  const ProgramResult result = folder.run({"given.txt", "/F=a.fll", "/F=b.fll", "--print"});
  EXPECT_EQ(result.status, 0) << result.err;
  // b.fll is loaded last and its entry goes in front of those of a.fll, giving lowercase,
  // UPPERCASE, blank lines. Its file list replaces both given.txt and first.txt, yet the title
  // stays that of the first list.
  EXPECT_EQ(entriesOf(result.out),
            (std::vector<std::string>{kInput, "Convert to lowercase", "Convert to UPPERCASE",
                                      "Remove blank lines", kOutput}));
  EXPECT_EQ(filesOf(result.out), std::vector<std::string>{"b1.txt"});
  EXPECT_NE(result.out.find("Filter Title: a.fll\n"), std::string::npos);
}

TEST(CommandLine, ASwitchAfterALoadedListStandsRightAfterTheInputEntry) {
  ProgramFolder folder;
  ASSERT_EQ(folder.run({"/CU", "--save=a.fll"}).status, 0);
  // A list saved without conversions still has its input and output entries, so a switch has a
  // place to go.
  ASSERT_EQ(folder.run({"--save=empty.fll"}).status, 0);

  // Without a loaded list, switches are appended in order. After one, /TS8 goes in front of the
  // loaded UPPERCASE entry.
  EXPECT_EQ(entriesOf(folder.run({"/F=a.fll", "/TS8", "more.txt", "--print"}).out),
            (std::vector<std::string>{kInput, "Convert Tabs to Spaces (8)", "Convert to UPPERCASE",
                                      kOutput}));
  EXPECT_EQ(entriesOf(folder.run({"/F=empty.fll", "/TS8", "--print"}).out),
            (std::vector<std::string>{kInput, "Convert Tabs to Spaces (8)", kOutput}));
}

TEST(CommandLine, OptionSwitchesHoldForTheirRunWhereverTheyStandAroundAFilterList) {
  ProgramFolder folder;
  ASSERT_EQ(folder
                .run({"--set", "testMode=0", "--set", "retainDate=0", "--set", "recursion=1",
                      "--set", "skipBinary=0"})
                .status,
            0);
  ASSERT_EQ(folder.run({"/CU", "--save=plain.fll"}).status, 0);

  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    const char* expected;
  };
  const Row rows[] = {
      {"test mode before", {"/T", "/F=plain.fll", "--print"}, "Test mode: TRUE\n"},
      {"test mode after", {"/F=plain.fll", "/T", "--print"}, "Test mode: TRUE\n"},
      {"date before", {"/N", "/F=plain.fll", "--print"}, "Retain date/time: TRUE\n"},
      {"subfolders before", {"/I", "/F=plain.fll", "--print"}, "Include subfolders: FALSE\n"},
      {"binary before", {"/BS", "/F=plain.fll", "--print"}, "Binary files: 1\n"},

      {"not past /G", {"/T", "/G", "/F=plain.fll", "--print"}, "Test mode: FALSE\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProgramResult result = folder.run(row.arguments);
    EXPECT_NE(result.out.find(row.expected), std::string::npos) << result.out;
  }

  // A list that cannot be read prints nothing at all.
  const ProgramResult unreadable = folder.run({"/T", "/F=gone.fll", "--print"});
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_EQ(unreadable.out, "");

  // Test mode asked for before the list is loaded leaves the file as it was.
  folder.write("f.txt", "text\n");
  const ProgramResult result = folder.run({"/T", "/F=plain.fll", "f.txt", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("f.txt"), "text\n");
  EXPECT_EQ(folder.read("f.txt.tSk"), "TEXT\n");
}

TEST(CommandLine, AFilterListThatCannotBeReadIsReportedAndNothingRuns) {
  ProgramFolder folder;
  const ProgramResult result = folder.run({"/F=missing.fll", "/CU", "--print"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Cannot open file missing.fll"), std::string::npos) << result.err;
  // A command line that cannot be carried out prints no list either.
  EXPECT_EQ(result.out, "");

  folder.write("junk.fll", "TPF0 not a filter list");
  const ProgramResult junk = folder.run({"/F=junk.fll", "--print"});
  EXPECT_EQ(junk.status, 2);
  EXPECT_NE(junk.err.find("junk.fll"), std::string::npos) << junk.err;

  folder.write("sub/x.txt", "x");
  const ProgramResult folderGiven = folder.run({"/F=sub", "/CU", "--print"});
  EXPECT_EQ(folderGiven.status, 2);
  EXPECT_NE(folderGiven.err.find("Cannot open file sub"), std::string::npos) << folderGiven.err;
  EXPECT_EQ(folderGiven.out, "");
  // A named pipe is not read (nor waited for) as a list.
  ASSERT_EQ(::mkfifo(folder.file("pipe.fll").c_str(), 0600), 0);
  const ProgramResult pipe = folder.run({"/F=pipe.fll", "--print"});
  EXPECT_EQ(pipe.status, 2);
  EXPECT_NE(pipe.err.find("Cannot open file pipe.fll: not a regular file"), std::string::npos)
      << pipe.err;
  EXPECT_EQ(pipe.out, "");

  // The list that could not be built as asked is neither run nor saved.
  ASSERT_EQ(folder.run({"--set", "testMode=0"}).status, 0);
  folder.write("x.txt", "x\n");
  folder.write("map.udt", "not a map\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/F=nope.fll", "x.txt", "/G", "--save=kept.fll"},
        {"/F=junk.fll", "x.txt", "/CU", "/G"},
        {"x.txt", "/M=nope.map", "/CU", "/G"},
        {"/L=nope.txt", "x.txt", "/CU", "/G"},
        {"x.txt", "/CU", "/G", "/F=nope.fll", "x.txt", "/G"}}) {
    SCOPED_TRACE(arguments.front());
    const ProgramResult refused = folder.run(arguments);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.find(": " + std::string(std::strerror(ENOENT))) != std::string::npos ||
                refused.err.find("Stream read error in junk.fll") != std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.err.find("Complete."), std::string::npos) << refused.err;
    EXPECT_EQ(folder.read("x.txt"), "x\n");
    EXPECT_FALSE(folder.exists("kept.fll"));
  }
}

TEST(CommandLine, FileListsAddEveryLineAndFoldersGetAWildcard) {
  ProgramFolder folder;
  folder.write("sub/x.txt", "x");
  folder.write("list.txt", "one.txt\r\nsub\nsub/\r\rlast.txt\n");
  const ProgramResult listed = folder.run({"/L=list.txt", "--print"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(filesOf(listed.out),
            (std::vector<std::string>{"one.txt", "sub/*.*", "sub/*.*", "", "last.txt"}));
  const ProgramResult result = folder.run({"/L=list.txt", "/L=absent.txt", "/L=sub", "--print"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Cannot open file absent.txt: " + std::string(std::strerror(ENOENT))),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Cannot read file sub: Is a directory"), std::string::npos);
}

TEST(CommandLine, OptionsTestModeAndDatesAreSetOnTheEntriesAndSettingsControlTheDefaults) {
  ProgramFolder folder;
  // Both spellings, --set NAME=VALUE and --set=NAME=VALUE, are accepted, and "no" counts as 0.
  EXPECT_EQ(
      folder.run({"--set", "testMode=0", "--set=retainDate=no", "--set", "recursion=0"}).status, 0);
  ProgramResult result = folder.run({"--print"});
  EXPECT_NE(result.out.find("Test mode: FALSE\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Retain date/time: FALSE\n"), std::string::npos);
  EXPECT_NE(result.out.find("Include subfolders: FALSE\n"), std::string::npos);

  // The switches win over the settings just stored.
  result = folder.run({"/T", "/N", "/BP", "--print"});
  EXPECT_NE(result.out.find("Test mode: TRUE\n"), std::string::npos);
  EXPECT_NE(result.out.find("Retain date/time: TRUE\n"), std::string::npos);
  EXPECT_NE(result.out.find("Binary files: 0\n"), std::string::npos);

  result = folder.run({"--settings"});
  EXPECT_EQ(result.status, 0);
  // Still 0 after the run with /T: a switch does not change the stored setting.
  EXPECT_NE(result.out.find("testMode=0"), std::string::npos) << result.out;
  // A value that is not a yes or no and an unknown setting name are both refused.
  EXPECT_EQ(folder.run({"--set", "testMode=maybe"}).status, 2);
  EXPECT_EQ(folder.run({"--set", "nosuch=1"}).status, 2);
}

TEST(CommandLine, ExitStatusTwoForACommandLineThatCannotBeUsed) {
  ProgramFolder folder;
  const ProgramResult bare = folder.run({});
  EXPECT_EQ(bare.status, 2);
  EXPECT_TRUE(bare.err.starts_with("Usage: tessik ")) << bare.err;
  EXPECT_NE(bare.err.find("--help"), std::string::npos);
  EXPECT_EQ(folder.run({"--frobnicate"}).status, 2);
  // A file and a conversion with neither a run, a print nor a save ask for nothing, which counts
  // as an error.
  EXPECT_EQ(folder.run({"a.txt", "/CU"}).status, 2);
  EXPECT_EQ(folder.run({"--add=99", "--print"}).status, 2);
  // 31 is kept only so that old lists still read: --help does not offer it.
  const ProgramResult retired = folder.run({"--add=31", "--print"});
  EXPECT_EQ(retired.status, 2);
  EXPECT_NE(retired.err.find("not \"31\""), std::string::npos) << retired.err;
  EXPECT_EQ(folder.run({"--help"}).status, 0);
  EXPECT_EQ(folder.run({"--version"}).status, 0);
}

// `tessik --print > summary.txt` on a full disk must not look like success.
TEST(CommandLine, WhatCannotBeWrittenToStandardOutputIsAnError) {
  ProgramFolder folder;
  for (const char* arguments : {"/CU --print", "--help", "--version", "--settings"}) {
    SCOPED_TRACE(arguments);
    // The shell is needed for the redirection. On Linux a write to /dev/full fails with "No space
    // left on device". TESSIK_SETTINGS points to this folder, so the settings of whoever runs the
    // tests stay out of it.
    const std::string command = "TESSIK_SETTINGS='" + folder.file("settings.ini") + "' '" +
                                TESSIK_BINARY_DIR + "/bin/tessik' " + arguments +
                                " > /dev/full 2> '" + folder.file("err.txt") + "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so the test stops here if the shell was
    // killed.
    ASSERT_TRUE(WIFEXITED(status));
    // Not 2: the command line was in order, only the output failed.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(folder.read("err.txt").find("Cannot write standard output: No space left on device"),
              std::string::npos)
        << folder.read("err.txt");
  }
}

TEST(CommandLine, HelpNamesTheClipboardTools) {
  const std::string help = ProgramFolder().run({"--help"}).out;
  for (const char* tool : {"xclip", "xsel", "wl-paste", "wl-copy", "wl-clipboard"})
    EXPECT_NE(help.find(tool), std::string::npos) << tool;
}

TEST(CommandLine, ErrorsAreAppendedToTheLogFileOnlyWhenItExists) {
  ProgramFolder folder;
  // The bad switch is an error worth logging, but no log file is there, and the program must not
  // create one.
  folder.run({"/TSx", "--print"});
  EXPECT_FALSE(folder.exists("Tessik.log"));

  folder.write("Tessik.log", "before\r\n");
  folder.run({"/TSx", "/F=gone.fll", "--print"});
  // The old content stays in front and each error adds a line ended by CR LF, in the order of the
  // arguments. The second error shows that reading goes on after a bad switch.
  EXPECT_EQ(folder.read("Tessik.log"),
            "before\r\nBad switch /TSx: expected /TSn with a tab width n of 1 to 3 digits, as "
            "/TS4\r\nCannot open file gone.fll: " +
                std::string(std::strerror(ENOENT)) + "\r\n");
}

TEST(Stdio, StandardInputIsConvertedToStandardOutput) {
  ProgramFolder folder;
  const ProgramResult result =
      folder.run({"--stdio", "/CU", "/S=CAT", "/R=dog", "/G"}, "a cat\r\nsat\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // The conversions work one after the other: "a cat" becomes "A CAT", then "A dog". The small
  // letters of "dog" show that the replacement came second. Each line keeps its own line end, CR
  // LF or LF.
  EXPECT_EQ(result.out, "A dog\r\nSAT\n");
  EXPECT_EQ(result.err, "");
}

TEST(Stdio, AnyBytesAndAnySizeStreamThrough) {
  ProgramFolder folder;
  std::string input;
  for (int i = 0; i < 70000; ++i)
    input += static_cast<char>(i % 7 == 0 ? '\0' : 'a' + i % 26);
  std::string expected = input;
  for (char& c : expected)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  // Binary bytes are converted when the list says so (/BP), as binary files are.
  const ProgramResult result = folder.run({"--stdio", "/BP", "-CU", "/G"}, input);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out == expected) << "output of " << result.out.size() << " bytes differs";

  EXPECT_EQ(folder.run({"--stdio", "/CU", "/G"}, "").out, "");
  EXPECT_EQ(folder.run({"--stdio", "/CU", "/G"}, std::string(16384, 'x')).out,
            std::string(16384, 'X'));
}

TEST(Stdio, BinaryDataIsSkippedAsABinaryFileIsUnlessTheListProcessesIt) {
  ProgramFolder folder;
  const std::string elf = testing::readFile("/proc/self/exe").substr(0, 200000);
  ASSERT_TRUE(elf.starts_with("\x7f"
                              "ELF"));
  ProgramResult result = folder.run({"--stdio", "/EDU", "/G"}, elf);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Standard input appears to be binary: skipped, nothing written (/BP "
                            "converts it)"),
            std::string::npos)
      << result.err;
  // A stored list keeps its own choice, as it does for files.
  ASSERT_EQ(folder.run({"/BP", "/EDU", "--save=process.fll"}).status, 0);
  result = folder.run({"--stdio", "/F=process.fll", "/G"}, elf);
  EXPECT_EQ(result.status, 0) << result.err;
  // Converted as the same bytes in a file are.
  folder.write("elf.bin", elf);
  ASSERT_EQ(folder.run({"/F=process.fll", "/T", "elf.bin", "/G"}).status, 0);
  EXPECT_TRUE(result.out == folder.read("elf.bin.tSk"))
      << "output of " << result.out.size() << " bytes differs";
  EXPECT_NE(result.out, elf);
  // Text still passes, whatever its characters.
  result = folder.run({"--stdio", "/EDU", "/G"}, "gr\xC3\xBC\xC3\x9F dich\r\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "gr\xC3\xBC\xC3\x9F dich\n");
}

TEST(Stdio, AListOfConversionsFromAFileWorksInAPipe) {
  ProgramFolder folder;
  // Both conversions come from the saved list; the second command adds only the run.
  ASSERT_EQ(folder.run({"/EDU", "/TS4", "--save=tidy.fll"}).status, 0);
  const ProgramResult result = folder.run({"--stdio", "/F=tidy.fll", "/G"}, "a\tb\r\nc\r\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // The tab after "a" stands in column 1 and fills up to column 4, which makes three spaces. CR LF
  // becomes LF.
  EXPECT_EQ(result.out, "a   b\nc\n");
}

// The README's example runs the bundled list in place over a folder: its images stay whole.
TEST(CommandLine, TheBundledListInPlaceOverAFolderLeavesBinaryFilesAlone) {
  ProgramFolder folder;
  // The length must be given: built from the pointer alone the string would stop at the first NUL,
  // after 8 of the 20 bytes. The bytes include a CR LF, which a line end conversion would shorten.
  const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x30", 20);
  folder.write("docs/icon.png", png);
  folder.write("docs/notes.txt", "a\tb  \r\n");
  const ProgramResult result =
      folder.run({"--in-place", "/F=" + std::string(TESSIK_SOURCE_DIR) + "/samples/tidy.fll",
                  folder.file("docs"), "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("docs/icon.png"), png);
  // The text file in the same folder is converted, tab, trailing blanks and line end, which proves
  // that the run reached the folder and passed over the image only.
  EXPECT_EQ(folder.read("docs/notes.txt"), "a   b\n");
}

TEST(Stdio, WithoutConversionsNothingRunsAndOnlyOneRunIsAllowed) {
  ProgramFolder folder;
  ProgramResult result = folder.run({"--stdio", "/G"}, "text");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Error - no filters have been specified"), std::string::npos);

  // Either run would be accepted alone; the second /G makes the whole line invalid, and not even
  // the first one writes anything.
  result = folder.run({"--stdio", "/CU", "/G", "/CL", "/G"}, "text");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
}

TEST(DesktopClipboard, AMissingClipboardIsNamedAndAToolOnThePathIsUsedWithoutAShell) {
  ProgramFolder folder;
  // With file input and file output both off, a run reads the clipboard and writes its result back
  // there.
  ASSERT_EQ(folder.run({"--set", "inputFromFile=0", "--set", "outputToFile=0"}).status, 0);

  // Variables that are present but empty count as not set. The status is 1 because the command
  // line is valid and the run fails.
  ProgramResult result = folder.run({"/CU", "/G"}, "", {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("neither WAYLAND_DISPLAY nor DISPLAY is set"), std::string::npos)
      << result.err;

  // A stand-in for xclip that keeps the clipboard in a file beside it.
  const std::string bin = folder.file("bin");
  // If this text were passed through a shell, $(touch ran) would create a file "ran". It must come
  // back only as upper-case text.
  folder.write("bin/clip.txt", "from the clipboard; $(touch ran)");
  // The direction is expected as the third argument; any other call ends with 3 and fails the run.
  // The script keeps the text between the call that reads it and the call that writes it.
  folder.write("bin/xclip", "#!/bin/sh\n"
                            "case \"$3\" in\n"
                            "  -out) cat \"" +
                                bin +
                                "/clip.txt\" ;;\n"
                                "  -in) cat > \"" +
                                bin +
                                "/clip.txt\" ;;\n"
                                "  *) exit 3 ;;\n"
                                "esac\n");
  // Without the execute permission the script could not be started as a program.
  std::filesystem::permissions(folder.path() / "bin/xclip", std::filesystem::perms::owner_all);
  result = folder.run({"/CU", "/G"}, "",
                      {"DISPLAY=:77", "WAYLAND_DISPLAY=", "PATH=" + bin + ":/usr/bin:/bin"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("bin/clip.txt"), "FROM THE CLIPBOARD; $(TOUCH RAN)");
  EXPECT_FALSE(folder.exists("ran"));

  // A tool that fails is named with what it said.
  folder.write("bin/xclip", "#!/bin/sh\necho \"Error: Can't open display: :77\" >&2\nexit 1\n");
  result = folder.run({"/CU", "/G"}, "",
                      {"DISPLAY=:77", "WAYLAND_DISPLAY=", "PATH=" + bin + ":/usr/bin:/bin"});
  EXPECT_EQ(result.status, 1);
  // The tool's own error output is repeated after its name, so the user sees the cause and not
  // just that the tool failed.
  EXPECT_NE(result.err.find("Cannot read the clipboard: xclip: Error: Can't open display: :77"),
            std::string::npos)
      << result.err;
}

TEST(DesktopClipboard, WaylandSessionsUseWlPasteAndWlCopy) {
  ProgramFolder folder;
  ASSERT_EQ(folder.run({"--set", "inputFromFile=0", "--set", "outputToFile=0"}).status, 0);
  // Stand-ins keeping the clipboard in a file; only their folder is searched, so tools installed
  // on the machine play no part.
  const std::string bin = folder.file("bin");
  // The scripts use /bin/cat with its full path, since PATH holds no system folder here.
  const std::string path = "PATH=" + bin;
  folder.write("bin/clip.txt", "wayland text");
  folder.write("bin/wl-paste", "#!/bin/sh\n[ \"$1\" = --no-newline ] || exit 3\n/bin/cat \"" + bin +
                                   "/clip.txt\"\n");
  folder.write("bin/wl-copy",
               "#!/bin/sh\n[ $# -eq 0 ] || exit 3\n/bin/cat > \"" + bin + "/clip.txt\"\n");
  // xclip is there too, and must not be the one used.
  folder.write("bin/xclip", "#!/bin/sh\nexit 4\n");
  for (const char* tool : {"bin/wl-paste", "bin/wl-copy", "bin/xclip"})
    std::filesystem::permissions(folder.path() / tool, std::filesystem::perms::owner_all);

  // Both display variables are set, and the Wayland one must win; falling back on xclip would end
  // with its status 4.
  ProgramResult result =
      folder.run({"/CU", "/G"}, "", {"DISPLAY=:77", "WAYLAND_DISPLAY=wayland-0", path});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("bin/clip.txt"), "WAYLAND TEXT");

  // Without wl-copy, a Wayland session without X11 is told which package it needs.
  std::filesystem::remove(folder.path() / "bin/wl-copy");
  // DISPLAY is empty here, so the xclip still in the folder is no way out and the message has to
  // name the package.
  result = folder.run({"/CU", "/G"}, "", {"DISPLAY=", "WAYLAND_DISPLAY=wayland-0", path});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("The clipboard needs wl-paste and wl-copy (package wl-clipboard)"),
            std::string::npos)
      << result.err;
}

} // namespace
} // namespace tessik
