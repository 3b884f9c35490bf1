#include "arguments/program_version.h"
#include "arguments/window_arguments.h"
#include "program_runner.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using Words = std::vector<std::string>;
using testing::ProgramFolder;
using testing::ProgramResult;

TEST(WindowArguments, OpenAndRunTakeTheFileAsAnArgumentOfItsOwn) {
  struct Case {
    const char* name;
    Words given;
    Words expanded;
  };
  // A file name stays one word even with a space in it, and whatever follows --open is taken as
  // the file, so --help becomes /F=--help. Without a file the word vanishes, and for --run so do
  // /G and /Q.
  const Case cases[] = {
      {"open", {"--open", "/l/my list.fll"}, {"/F=/l/my list.fll"}},
      {"run", {"--run", "/l/my list.fll"}, {"/F=/l/my list.fll", "/G", "/Q"}},
      {"joined forms", {"--open=a.fll", "--run=b.fll"}, {"/F=a.fll", "/F=b.fll", "/G", "/Q"}},
      {"a file that looks like an option", {"--open", "--help"}, {"/F=--help"}},
      {"a launcher started without a file", {"--open"}, {}},
      {"an empty joined form", {"--run="}, {}},
      {"other arguments kept in place",
       {"/T", "--open", "x.fll", "a.txt"},
       {"/T", "/F=x.fll", "a.txt"}},
      {"after -- nothing changes", {"--", "--open", "x"}, {"--", "--open", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(expandOpenAndRun(c.given), c.expanded);
  }
}

TEST(WindowArguments, TheWindowsOwnRequests) {
  TWindowArguments start = readWindowArguments({"/uninstall", "--open", "x.fll"});
  EXPECT_TRUE(start.uninstall);
  EXPECT_EQ(start.commandLine, Words{"/F=x.fll"});
  // Above, /uninstall stood first, was matched in lower case and was taken out of the list; in
  // second place it stays an ordinary argument.
  start = readWindowArguments({"a.txt", "/UNINSTALL"});
  EXPECT_FALSE(start.uninstall);
  EXPECT_EQ(start.commandLine, (Words{"a.txt", "/UNINSTALL"}));
  EXPECT_TRUE(readWindowArguments({"--help"}).showHelp);
  EXPECT_TRUE(readWindowArguments({"--version"}).showVersion);
  EXPECT_FALSE(readWindowArguments({"--", "--help"}).showHelp);
  const std::string help = windowHelpText();
  EXPECT_NE(help.find("--open FILE"), std::string::npos);
  EXPECT_NE(help.find("--run FILE"), std::string::npos);
  EXPECT_NE(help.find("/UNINSTALL"), std::string::npos);
}

TEST(WindowArguments, TheCommandLineProgramRunsAListGivenWithRun) {
  ProgramFolder folder;
  folder.write("a.txt", "shout\n");
  const ProgramResult saved = folder.run({"a.txt", "/CU", "--save=up.fll"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  // Needs the up.fll saved by the first run, which is why that status is asserted. The list
  // supplies both a.txt and the upper-casing, since this call names neither.
  const ProgramResult result = folder.run({"--run", "up.fll"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("a.txt.tSk"), "SHOUT\n");
  EXPECT_NE(folder.run({"--help"}).out.find("--run FILE"), std::string::npos);
}

TEST(WindowArguments, VersionIsTheProjectsVersion) {
  ProgramFolder folder;
  const ProgramResult result = folder.run({"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "tessik " + std::string(programVersion()) + "\n");
}

} // namespace
} // namespace tessik
