#include "run/undo_journal.h"
#include "ui/undo_question.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

TEST(UndoQuestionTest, NamesTheFilesTheirFolderAndTheRun) {
  struct Case {
    const char* name;
    std::uint64_t files;
    const char* filesFolder;
    const char* currentFolder;
    const char* started;
    const char* question;
  };
  const Case cases[] = {
      {"today, under home", 2000, "/home/ann/docs/", "/home/ann/", "2024-05-03 14:02:51",
       "Restore 2000 files in ~/docs changed by the run of 14:02?"},
      {"another day", 1, "/srv/data/", "", "2024-04-30 09:15:00",
       "Restore 1 file in /srv/data changed by the run of 2024-04-30 09:15?"},
      {"home itself", 3, "/home/ann/", "", "2024-05-03 08:00:00",
       "Restore 3 files in ~ changed by the run of 08:00?"},
      {"a folder that only begins like home", 2, "/home/anna/x/", "", "2024-05-03 08:00:00",
       "Restore 2 files in /home/anna/x changed by the run of 08:00?"},
      {"where it ran, when it kept no file", 0, "", "/tmp/work/", "2024-05-03 10:30:00",
       "Restore 0 files in /tmp/work changed by the run of 10:30?"},
      {"the root folder", 5, "/", "", "2024-05-03 10:30:00",
       "Restore 5 files in / changed by the run of 10:30?"},
      {"nothing known of the place", 4, "", "", "2024-05-03 10:30:00",
       "Restore 4 files changed by the run of 10:30?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordedRun run;
    run.files = c.files;
    run.filesFolder = c.filesFolder;
    run.currentFolder = c.currentFolder;
    run.started = c.started;
    EXPECT_EQ(undoQuestion(run, "/home/ann/", "2024-05-03"), c.question);
  }
}

TEST(UndoQuestionTest, ClosingCountsTheRunsInProgress) {
  EXPECT_EQ(stopRunsQuestion(1), "A run is in progress: stop it and quit?");
  EXPECT_EQ(stopRunsQuestion(3), "3 runs are in progress: stop them and quit?");
}

} // namespace
} // namespace tessik
