#include "program_runner.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::ProgramFolder;
using testing::ProgramResult;

class PatternOptions : public ::testing::Test {
protected:
  // The options outlive this run because run() points the program at a settings file inside the
  // folder. With testMode=0 results replace the file itself, which the checks on mail.txt rely on.
  PatternOptions() {
    EXPECT_EQ(folder.run({"--set", "testMode=0", "--set", "retainDate=0"}).status, 0);
  }
  ProgramFolder folder;
};

TEST_F(PatternOptions, AddEntriesInTheOrderGiven) {
  folder.write("mail.txt", "ann@home\r\n# note\r\nbob@work\nANN@x\n");
  // The order shows in the result: ann@home first becomes "home at ann", and only then does ann$
  // find ann at the end of the line. The other way round it would match nothing there. \2 and $1
  // both name groups, and \0 is the whole match.
  const ProgramResult result =
      folder.run({"mail.txt", "--drop-lines=^#", "--regex=(\\w+)@(\\w+)", "--with=\\2 at $1",
                  "--regex-i=ann$", "--with=[\\0]", "/G"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.read("mail.txt"), "home at [ann]\r\nwork at bob\nx at [ANN]\n");

  // a1 has one digit, too few for [0-9]{3}, so its line goes.
  const ProgramResult kept = folder.run({"--stdio", "--keep-lines=[0-9]{3}", "/G"}, "a1\nb123\n");
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.out, "b123\n");
}

TEST_F(PatternOptions, TheReplacementReadsAmpersandsAsSedDoes) {
  const ProgramResult result =
      folder.run({"--stdio", "--regex=cat|dog", "--with=<&> \\& \\\\&", "/G"}, "a cat & a dog\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "a <cat> & \\cat & a <dog> & \\dog\n");

  // Saved and read again, the list does the same.
  ASSERT_EQ(folder.run({"--regex=cat", "--with=[&]", "--save=whole.fll"}).status, 0);
  EXPECT_EQ(folder.run({"--stdio", "/F=whole.fll", "/G"}, "cat\n").out, "[cat]\n");

  // A stored "Replace pattern" entry's '&' was always itself, and stays so.
  ASSERT_EQ(folder.run({"--regex=cat", "--with=[#]", "--save=stored.fll"}).status, 0);
  std::string bytes = folder.read("stored.fll");
  const std::size_t at = bytes.find("[#]");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 1] = '&';
  folder.write("stored.fll", bytes);
  EXPECT_EQ(folder.run({"--stdio", "/F=stored.fll", "/G"}, "cat\n").out, "[&]\n");
}

// Nothing runs when an option cannot be used; the message gives RE2's reason.
TEST_F(PatternOptions, UnusableOptionsEndWithStatusTwo) {
  folder.write("a.txt", "abc\n");
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } rows[] = {
      {{"--regex=(a", "--with=x"}, "Invalid pattern '(a' in --regex=: missing ): (a"},
      {{"--keep-lines=a{2,1}"},
       "Invalid pattern 'a{2,1}' in --keep-lines=: invalid repetition "
       "size: {2,1}"},
      {{"--drop-lines=[b-a]"}, "invalid character class range: b-a"},
      {{"--regex=(a)", "--with=\\2"},
       "The replacement refers to group 2, but the pattern has only 1 group"},
      {{"--regex=a"}, "--regex=a needs --with=REPLACEMENT after it"},
      {{"--regex=a", "--regex=b", "--with=c"}, "--regex=a needs --with=REPLACEMENT after it"},
      {{"--with=x"}, "--with=x gives the replacement of a --regex=PATTERN before it"},
      {{"--keep-lines="}, "--keep-lines= needs a pattern"},
  };
  for (const auto& row : rows) {
    // /CU would turn abc into ABC, so an unchanged file proves that the valid part of the list did
    // not run either.
    std::vector<std::string> arguments = {"a.txt", "/CU"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    arguments.push_back("/G");
    // Index 2 is the row's first option, after a.txt and /CU.
    SCOPED_TRACE(arguments[2]);
    const ProgramResult result = folder.run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_EQ(folder.read("a.txt"), "abc\n");
  }
}

TEST_F(PatternOptions, ASavedListWithABadPatternIsNotRun) {
  ASSERT_EQ(folder.run({"--keep-lines=(x)", "--save=list.fll"}).status, 0);
  std::string bytes = folder.read("list.fll");
  EXPECT_EQ(bytes.substr(47, 2), "\x02\x0E"); // version 14
  const std::size_t at = bytes.find("(x)");
  ASSERT_NE(at, std::string::npos);
  // Three bytes replace three, so nothing else in the saved list moves and only the pattern
  // becomes bad.
  bytes.replace(at, 3, "((x");
  folder.write("list.fll", bytes);
  // The saved pattern would drop the line y, so a run would show in this file.
  folder.write("a.txt", "x\ny\n");
  const ProgramResult result = folder.run({"/F=list.fll", "a.txt", "/G"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Only show lines matching '((x': Invalid pattern '((x': missing ): "
                            "((x - the list was not run"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(folder.read("a.txt"), "x\ny\n");
}

TEST_F(PatternOptions, HelpNamesThem) {
  const ProgramResult help = folder.run({"--help"});
  for (const char* option :
       {"--regex=PATTERN --with=NEW", "--regex-i=", "--keep-lines=PATTERN", "--drop-lines=PATTERN"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace
} // namespace tessik
