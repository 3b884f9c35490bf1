#include "engine/progress_sink.h"
#include "filters/text_insertion.h"
#include "model/fake_editor_page.h"
#include "model/filter_list_document.h"
#include "model/io_entries.h"
#include "run/per_file_chains.h"
#include "run/run_plan.h"
#include "support/chain_harness.h"
#include "support/temp_folder.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {
namespace {

// Conversions by the name's extension: ".a" and ".b" end with a mark of their own, ".n" gets a
// final line end, ".bad" only a problem; others nothing. Counts the chains built.
class TByExtension : public TPerFileConversions {
public:
  Choice choose(const std::string& path) const override {
    const std::string extension = path.substr(path.rfind('.'));
    Choice choice;
    if (extension == ".a" || extension == ".b") {
      const std::string mark = extension == ".a" ? "+" : "!";
      choice.key = extension;
      choice.applied = "mark=" + mark;
      choice.build = [this, mark](std::unique_ptr<TFilter> next) -> std::unique_ptr<TFilter> {
        ++built;
        return std::make_unique<TAddAtEndOfFile>(std::move(next), mark);
      };
    } else if (extension == ".n") {
      choice.key = extension;
      choice.applied = "final";
      choice.build = [this](std::unique_ptr<TFilter> next) -> std::unique_ptr<TFilter> {
        ++built;
        return std::make_unique<TAddFinalLineEnd>(std::move(next));
      };
    } else if (extension == ".bad") {
      choice.problems.push_back("Cannot read the properties of " + path);
    }
    return choice;
  }

  mutable std::atomic<int> built{0};
};

struct TQuietSink : TProgressSink {
  void askQuestion() override { answer = kAnswerYes; }
  void addError(std::string_view text) override { errors.emplace_back(text); }
  std::vector<std::string> errors;
};

TEST(PerFileChains, EachSetGetsOneChainAndTheTailHearsOfEachInputOnce) {
  auto conversions = std::make_shared<TByExtension>();
  testing::ChainOutput result;
  std::vector<std::string> calls;
  std::map<std::string, std::string> described;
  TPerFileChains chains(
      std::make_unique<testing::TRecordingOutput>(result, &calls), conversions,
      [&](const std::string& path, const std::string& applied) { described[path] = applied; });
  TQuietSink sink;
  chains.attachProgress(&sink);
  chains.beginRun();
  const std::pair<const char*, const char*> inputs[] = {
      {"/d/x.a", "1"}, {"/d/y.b", "2"}, {"/d/z.a", "3"}, {"/d/w.txt", "4"}, {"/d/v.bad", "5"}};
  for (const auto& [path, text] : inputs) {
    chains.attachProgress(&sink);
    chains.setInputName(path);
    chains.beginFile();
    chains.openOutput(path);
    EXPECT_TRUE(chains.write(text));
    EXPECT_TRUE(chains.endOfFile(false));
  }
  chains.endRun();

  EXPECT_EQ(result.outputs, (std::vector<std::string>{"1+", "2!", "3+", "4", "5"}));
  EXPECT_EQ(chains.chainCount(), 2u);
  EXPECT_EQ(conversions->built, 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "beginRun"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "endRun"), 1);
  EXPECT_EQ(
      std::count_if(calls.begin(), calls.end(),
                    [](const std::string& call) { return call.starts_with("setInputName:"); }),
      5);
  EXPECT_EQ(sink.errors, std::vector<std::string>{"Cannot read the properties of /d/v.bad"});
  EXPECT_EQ(described["/d/x.a"], "mark=+");
  EXPECT_EQ(described["/d/w.txt"], "");
}

// Runs of a list over files of a temporary folder with conversions per file, the journals in a
// state folder of their own.
class PerFileRuns : public testing::SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ::setenv("XDG_STATE_HOME", (files.path() + "state").c_str(), 1);
    list.resetFilterList();
    static_cast<TOutputObject&>(list.entry(list.count() - 1)).testMode = false;
    options.perFile = conversions;
  }
  void TearDown() override {
    ::unsetenv("XDG_STATE_HOME");
    SettingsTest::TearDown();
  }

  std::vector<std::string> run() {
    TRunPlan plan = TRunPlan::build(list, options);
    EXPECT_TRUE(plan.ready());
    std::unique_ptr<TGenericInput> chain = plan.takeChain();
    TQuietSink sink;
    chain->attachProgress(&sink);
    chain->run();
    return sink.errors;
  }

  static ino_t inode(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
  }

  testing::TempFolder files;
  TFilterListDocument list{testing::settingsFile()};
  TRunOptions options;
  std::shared_ptr<TByExtension> conversions = std::make_shared<TByExtension>();
};

// The same results whatever the jobs; a file that comes out the same stays the same file and
// is not recorded for undo.
TEST_F(PerFileRuns, ResultsAreTheSameWithAnyJobsAndUnchangedFilesAreLeftAlone) {
  const std::map<std::string, std::pair<std::string, std::string>> cases = {
      {"1.a", {"one", "one+"}},          {"2.b", {"two", "two!"}},    {"3.n", {"three", "three\n"}},
      {"4.n", {"four\n", "four\n"}},     {"5.txt", {"five", "five"}}, {"6.a", {"", "+"}},
      {"7.n", {"x\r\ny", "x\r\ny\r\n"}}, {"8.n", {"", ""}},
  };
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove_all(files.path() + "state");
    list.fileList.clear();
    std::map<std::string, ino_t> before;
    for (const auto& [name, texts] : cases) {
      list.fileList.push_back(files.write("tree/" + name, texts.first));
      before[name] = inode(files / ("tree/" + name));
    }
    options.jobs = jobs;
    EXPECT_EQ(run(), std::vector<std::string>{});
    std::size_t changed = 0;
    for (const auto& [name, texts] : cases) {
      SCOPED_TRACE(name);
      const std::string path = files / ("tree/" + name);
      EXPECT_EQ(testing::readFile(path), texts.second);
      EXPECT_EQ(inode(path) == before[name], texts.first == texts.second);
      changed += texts.first != texts.second;
    }
    const std::vector<TRecordedRun> runs = recordedRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].files, changed);
  }
}

TEST_F(PerFileRuns, ADryRunNamesWhatEachChangedFileGets) {
  list.fileList = {files.write("tree/1.a", "one"), files.write("tree/2.n", "two\n"),
                   files.write("tree/3.n", "three")};
  const std::string report = files / "report";
  const int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  options.preview = TPreviewMode::List;
  options.previewFd = fd;
  EXPECT_EQ(run(), std::vector<std::string>{});
  ::close(fd);
  const std::string text = testing::readFile(report);
  EXPECT_NE(text.find("1.a: 3 -> 4 bytes, 1 line changed (mark=+)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("3.n: 5 -> 6 bytes, 1 line changed (final)\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("2.n"), std::string::npos) << text;
  EXPECT_NE(text.find("2 files would change, 1 file would stay the same"), std::string::npos);
  EXPECT_EQ(testing::readFile(files / "tree/1.a"), "one");
}

TEST_F(PerFileRuns, OnlyARunOverFilesTakesThem) {
  for (const TRunEnds ends : {TRunEnds::Clipboard, TRunEnds::StandardStreams}) {
    options.ends = ends;
    const TRunPlan plan = TRunPlan::build(list, options);
    EXPECT_FALSE(plan.ready());
    ASSERT_EQ(plan.problems().size(), 1u);
    EXPECT_EQ(plan.problems()[0].kind, TPlanProblem::Kind::List);
  }
}

} // namespace
} // namespace tessik
