// The command line read without a program around it: what each /G hands over, and how a run
// that is refused becomes a problem of the command line.
#include "arguments/command_line.h"
#include "arguments/window_arguments.h"
#include "model/filter_list_document.h"
#include "model/settings_store.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

// Records what the command line reports and what each /G hands over.
class TRecordingHost : public TCommandLineHost {
public:
  struct Run {
    std::vector<std::string> titles;
    std::vector<std::string> files;
    TCollectOptions collect;
    bool followEditorConfig = false;
  };

  void reportError(std::string_view text) override { errors.emplace_back(text); }
  void showStatus(std::string_view text) override { statuses.emplace_back(text); }
  void showStandardStatus() override { statuses.emplace_back("(standard)"); }
  void quitWhenRunsEnd() override { quit = true; }
  std::vector<std::string> planRun(const TFilterListDocument& list,
                                   const TGivenRun& given) override {
    Run run{{}, list.fileList, given.collect, given.followEditorConfig};
    for (int i = 0; i < list.count(); ++i)
      run.titles.push_back(list.entry(i).title());
    runs.push_back(std::move(run));
    return refusal;
  }

  std::vector<std::string> errors;
  std::vector<std::string> statuses;
  std::vector<Run> runs;
  std::vector<std::string> refusal;
  bool quit = false;
};

class CommandLineReading : public ::testing::Test {
protected:
  void read(const std::vector<std::string>& arguments) {
    TCommandLine commandLine(list, host);
    commandLine.processCommandLine(arguments);
    problems = commandLine.usageProblemTexts();
  }

  TMemorySettingsStore settings;
  TFilterListDocument list{settings};
  TRecordingHost host;
  std::vector<std::string> problems;
};

TEST_F(CommandLineReading, EachRunSwitchHandsOverTheListAsItStandsThenStartsAfresh) {
  read({"a.txt", "/CU", "--follow-links", "--exclude=build", "--editorconfig", "/G", "b.txt", "/CL",
        "/G", "/Q"});
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(host.runs.size(), 2u);
  const TRecordingHost::Run& first = host.runs[0];
  EXPECT_EQ(first.titles.size(), 3u);
  EXPECT_EQ(first.titles[1], "Convert to UPPERCASE");
  EXPECT_EQ(first.files, std::vector<std::string>{"a.txt"});
  EXPECT_TRUE(first.collect.followLinks);
  EXPECT_EQ(first.collect.excludePatterns, std::vector<std::string>{"build"});
  EXPECT_TRUE(first.followEditorConfig);
  const TRecordingHost::Run& second = host.runs[1];
  EXPECT_EQ(second.titles[1], "Convert to lowercase");
  EXPECT_EQ(second.files, std::vector<std::string>{"b.txt"});
  EXPECT_FALSE(second.collect.followLinks);
  EXPECT_TRUE(second.collect.excludePatterns.empty());
  EXPECT_FALSE(second.followEditorConfig);
  EXPECT_TRUE(host.quit);
  // The files given are taken in with the standard status text.
  EXPECT_EQ(host.statuses, (std::vector<std::string>{"(standard)", "(standard)"}));
}

TEST_F(CommandLineReading, ARefusedRunIsAProblemOfTheCommandLine) {
  host.refusal = {"first reason", "second reason"};
  read({"a.txt", "/CU", "/G"});
  ASSERT_EQ(host.runs.size(), 1u);
  EXPECT_EQ(problems, host.refusal);
  EXPECT_EQ(host.errors, host.refusal);
}

TEST_F(CommandLineReading, AListFileThatCannotBeReadIsShownWhileItIsRead) {
  read({"/L=missing-list.txt", "/CU", "/G"});
  ASSERT_FALSE(host.statuses.empty());
  EXPECT_EQ(host.statuses.front(), "Processing missing-list.txt");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with("Cannot open file missing-list.txt: ")) << problems[0];
}

TEST(WindowArguments, TheUninstallRequestIsTheFirstArgumentInAnyCase) {
  EXPECT_TRUE(isUninstallRequest({"/UNINSTALL"}));
  EXPECT_TRUE(isUninstallRequest({"/uninstall", "x.txt"}));
  EXPECT_TRUE(isUninstallRequest({"/UnInstall"}));
  EXPECT_FALSE(isUninstallRequest({"x.txt", "/UNINSTALL"}));
  EXPECT_FALSE(isUninstallRequest({"/UNINSTALLX"}));
  EXPECT_FALSE(isUninstallRequest({}));
}

// A well-formed --backup= holds for every run of the window, wherever it stands; one that cannot
// be a suffix stays for the command line to name.
TEST(WindowArguments, TheBackupSuffixIsTakenOutOfTheCommandLine) {
  TWindowArguments given = readWindowArguments({"a.txt", "/CU", "/G", "--backup=.bak"});
  EXPECT_EQ(given.backupSuffix, ".bak");
  EXPECT_EQ(given.commandLine, (std::vector<std::string>{"a.txt", "/CU", "/G"}));

  given = readWindowArguments({"--backup=a/b", "--", "--backup=.old"});
  EXPECT_EQ(given.backupSuffix, "");
  EXPECT_EQ(given.commandLine, (std::vector<std::string>{"--backup=a/b", "--", "--backup=.old"}));
  EXPECT_EQ(windowOptionProblem("--backup=a/b"),
            "--backup takes a suffix to add to each file's name, such as .bak");
  EXPECT_EQ(windowOptionProblem("--backup="), windowOptionProblem("--backup=a/b"));
}

} // namespace
} // namespace tessik
