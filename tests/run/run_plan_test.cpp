#include "engine/progress_sink.h"
#include "model/description_entries.h"
#include "model/fake_editor_page.h"
#include "model/filter_list_document.h"
#include "model/io_entries.h"
#include "model/parameter_entries.h"
#include "model/pattern_entries.h"
#include "run/run_plan.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace tessik {
namespace {

constexpr char kWidthProblem[] =
    "Centre in width of 151454208: width 151454208 is out of range 1..100000";

// A sink that answers nothing and keeps the errors.
struct TQuietSink : TProgressSink {
  void askQuestion() override { answer = kAnswerYes; }
  void addError(std::string_view text) override { errors.emplace_back(text); }
  std::vector<std::string> errors;
};

// Lists over files of a temporary folder, with the journals in a state folder of their own.
class RunPlan : public testing::SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ::setenv("XDG_STATE_HOME", (files.path() + "state").c_str(), 1);
    list.resetFilterList();
    list.addFilter(std::make_unique<TDescriptionObject>(5)); // upper case
  }
  void TearDown() override {
    ::unsetenv("XDG_STATE_HOME");
    SettingsTest::TearDown();
  }

  TOutputObject& output() const {
    return static_cast<TOutputObject&>(list.entry(list.count() - 1));
  }
  void convertInPlace() const { output().testMode = false; }
  /// The run folders under the state folder.
  static std::size_t journalsKept() {
    const std::filesystem::path runs = TUndoJournal::runsFolder();
    if (!std::filesystem::exists(runs))
      return 0;
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(runs),
                                                  std::filesystem::directory_iterator()));
  }

  testing::TempFolder files;
  TFilterListDocument list{testing::settingsFile()};
  TRunOptions options;
};

TEST_F(RunPlan, AWidthOutOfRangeRefusesThePlanWithTheMessageOfTodayAndOpensNoJournal) {
  convertInPlace();
  list.addFilter(std::make_unique<TNumberObject>(4, 151454208));
  const TRunPlan plan = TRunPlan::build(list, options);
  EXPECT_FALSE(plan.ready());
  ASSERT_EQ(plan.problems().size(), 1u);
  EXPECT_EQ(plan.problems()[0].kind, TPlanProblem::Kind::Range);
  EXPECT_EQ(plan.problems()[0].text, kWidthProblem);
  EXPECT_EQ(journalsKept(), 0u);
}

// However many files go at once, one journal records the run, and each original replaced in
// place is kept under the backup suffix as well.
TEST_F(RunPlan, AnInPlaceRunOpensOneJournalWhateverTheJobsAndKeepsTheBackups) {
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove_all(files.path() + "state");
    std::filesystem::remove_all(files.path() + "docs");
    list.fileList.clear();
    for (const char* name : {"a", "b", "c", "d", "e"})
      list.fileList.push_back(files.write(std::string("docs/") + name + ".txt", name));
    convertInPlace();
    options.jobs = jobs;
    options.backupSuffix = ".bak";
    {
      TRunPlan plan = TRunPlan::build(list, options);
      ASSERT_TRUE(plan.ready());
      EXPECT_NE(plan.journal(), nullptr);
      EXPECT_EQ(journalsKept(), 1u);
      std::unique_ptr<TGenericInput> chain = plan.takeChain();
      TQuietSink sink;
      chain->attachProgress(&sink);
      chain->run();
      EXPECT_TRUE(sink.errors.empty()) << sink.errors.front();
    }
    for (const char* name : {"a", "b", "c", "d", "e"}) {
      const std::string file = files.path() + "docs/" + name;
      EXPECT_EQ(testing::readFile(file + ".txt"), std::string(1, char(std::toupper(*name))));
      EXPECT_EQ(testing::readFile(file + ".txt.bak"), name);
    }
    const std::vector<TRecordedRun> runs = recordedRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].files, 5u);
    EXPECT_EQ(runs[0].list, "Convert to UPPERCASE");
  }
}

TEST_F(RunPlan, OnlyARunThatReplacesItsFilesKeepsAJournal) {
  struct Case {
    const char* name;
    bool inPlace;
    TRunEnds ends;
    bool preview;
    bool keepUndo;
  };
  const Case cases[] = {
      {"test mode", false, TRunEnds::List, false, true},
      {"in place", true, TRunEnds::List, false, true},
      {"in place, a dry run", true, TRunEnds::List, true, true},
      {"in place, without undo", true, TRunEnds::List, false, false},
      {"the clipboard", true, TRunEnds::Clipboard, false, true},
      {"standard streams", true, TRunEnds::StandardStreams, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    output().testMode = !c.inPlace;
    options.ends = c.ends;
    options.keepUndo = c.keepUndo;
    options.preview = c.preview ? std::optional(TPreviewMode::List) : std::nullopt;
    options.previewFd = -1;
    const TRunPlan plan = TRunPlan::build(list, options);
    EXPECT_TRUE(plan.ready());
    EXPECT_EQ(plan.journal() != nullptr,
              c.inPlace && c.preview == false && c.keepUndo && c.ends == TRunEnds::List);
  }
}

TEST_F(RunPlan, EachRefusalNamesItsKind) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    TPlanProblem::Kind kind;
  };
  const Case cases[] = {
      {"a pattern that does not compile",
       [this] {
         auto entry =
             std::make_unique<TPatternObject>(TPatternMode::Remove, testing::settingsFile());
         entry->pattern = "((x";
         list.addFilter(std::move(entry));
       },
       TPlanProblem::Kind::List},
      {"no conversion between clipboard ends",
       [this] {
         list.resetFilterList();
         options.ends = TRunEnds::Clipboard;
       },
       TPlanProblem::Kind::NoFilters},
      {"no conversion between the standard streams",
       [this] {
         list.resetFilterList();
         options.ends = TRunEnds::StandardStreams;
       },
       TPlanProblem::Kind::NoFilters},
      {"a journal that cannot be written",
       [this] {
         convertInPlace();
         files.write("blocked", "a file where the state folder should be");
         ::setenv("XDG_STATE_HOME", (files.path() + "blocked").c_str(), 1);
       },
       TPlanProblem::Kind::Journal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    options = {};
    c.prepare();
    const TRunPlan plan = TRunPlan::build(list, options);
    EXPECT_FALSE(plan.ready());
    ASSERT_EQ(plan.problems().size(), 1u);
    EXPECT_EQ(plan.problems()[0].kind, c.kind);
    EXPECT_FALSE(plan.problems()[0].text.empty());
  }
}

// A plan reads the entries only: the page keeps what the user typed, the entry it shows stays
// shown and nothing is selected or remembered anew.
TEST_F(RunPlan, BuildingLeavesTheSelectionAndTheEditorUntouched) {
  testing::FakeEditorPage page;
  list.setEditorPage(&page);
  showSelectedEntry(list);
  const int selected = list.selectedIndex();
  ASSERT_TRUE(list.entry(selected).shownOnPage);
  page.checks["testMode"] = false;
  page.checks["outputToFileRadio"] = false;
  const auto pageBefore = page.checks;
  const std::string activeBefore = page.activePage;
  const std::size_t handlersBefore = page.handlers.size();
  const std::string rowBefore = list.rowText(selected);

  options.jobs = 4;
  const TRunPlan plan = TRunPlan::build(list, options);
  EXPECT_TRUE(plan.ready());
  EXPECT_EQ(list.selectedIndex(), selected);
  EXPECT_TRUE(list.entry(selected).shownOnPage);
  EXPECT_EQ(page.checks, pageBefore);
  EXPECT_EQ(page.activePage, activeBefore);
  EXPECT_EQ(page.handlers.size(), handlersBefore);
  EXPECT_EQ(list.rowText(selected), rowBefore);
  // The entry keeps its own values: the run is built from them, not from the page.
  EXPECT_TRUE(output().testMode);
  EXPECT_TRUE(output().outputToFile);
  EXPECT_EQ(journalsKept(), 0u);
  list.setEditorPage(nullptr);
}

} // namespace
} // namespace tessik
