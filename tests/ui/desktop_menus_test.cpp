#include "arguments/window_arguments.h"
#include "model/filter_list_file.h"
#include "model/settings_store.h"
#include "run/run_controller.h"
#include "shell/desktop_integration.h"
#include "support/desktop_sandbox.h"
#include "ui/main_window.h"
#include "ui/support/window_test.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMenu>
#include <QThread>
#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::DesktopSandbox;
using testing::FakeDialogs;

// The window over a desktop of its own, with the program in `program`.
class DesktopMenusTest : public ::testing::Test {
protected:
  void SetUp() override {
    program = sandbox.folder().write("app/bin/tessik-gui", "");
    window = std::make_unique<TMainWindow>(controller, dialogs);
    window->desktop().setPlaces(TDesktopPlaces::current(program));
    window->show();
  }

  void trigger(const char* name) {
    // A fatal assertion leaves only this helper, so after an unknown name the calling test still
    // goes on to its own checks.
    QAction* item = window->action(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
  }

  // Members are destroyed from the last to the first, so the window goes before the dialogs and
  // the controller it was built with.
  DesktopSandbox sandbox;
  std::string program;
  TRunController controller;
  FakeDialogs dialogs;
  std::unique_ptr<TMainWindow> window;
};

TEST_F(DesktopMenusTest, F1WithoutTheManualSaysWhichFileIsMissing) {
  window->afterCreate();
  trigger("userManual");
  EXPECT_EQ(window->statusText().toStdString(),
            "Error: " + sandbox.folder() / "app/bin/manual.html" +
                " - The specified file was not found.");
  sandbox.usePrivatePath();
  trigger("characterMap");
  EXPECT_EQ(window->statusText(), "Error: character map - The specified file was not found.");
}

TEST_F(DesktopMenusTest, TheMenusNameTheDesktopsProgramsAndHideWhatOpensNothing) {
  window->afterCreate();
  EXPECT_EQ(window->action(QStringLiteral("textEditor"))->text(), QStringLiteral("&Text editor"));
  EXPECT_EQ(window->action(QStringLiteral("wordProcessor"))->text(),
            QStringLiteral("&Word processor"));
  EXPECT_EQ(window->action(QStringLiteral("createDesktopShortcut"))->text(),
            QStringLiteral("&Add to applications menu / desktop"));
  for (const char* shown : {"userManual", "whatsNew", "licence", "about"}) {
    EXPECT_TRUE(window->action(QString::fromLatin1(shown))->isVisible()) << shown;
  }
  for (const char* hidden :
       {"otherProducts", "corporateModifications", "homePage", "makerWebSite", "sendEmail"}) {
    EXPECT_FALSE(window->action(QString::fromLatin1(hidden))->isVisible()) << hidden;
  }
  // A document that comes later is offered the next time the menu opens.
  sandbox.folder().write("app/bin/products.txt", "More\n");
  QMenu* help = window->desktop().menus().back();
  emit help->aboutToShow();
  EXPECT_TRUE(window->action(QStringLiteral("otherProducts"))->isVisible());
}

TEST_F(DesktopMenusTest, CreateDesktopShortcutMakesTheShortcutAndTheAssociation) {
  window->afterCreate();
  trigger("createDesktopShortcut");
  EXPECT_EQ(window->statusText(), "Desktop icon and .fll association created");
  EXPECT_TRUE(testing::fileExists(sandbox.home() + "/Desktop/Tessik.desktop"));
  EXPECT_TRUE(testing::fileExists(sandbox.dataHome() + "/applications/tessik-run.desktop"));
}

TEST_F(DesktopMenusTest, UninstallAsksWithAWarningAndRemovesOnlyOnYes) {
  const TDesktopPlaces& places = window->desktop().places();
  writeUninstallEntry(places);
  sandbox.folder().write("settings.ini", "[General]\nfileSpec=sz:/data/*.*\n");
  dialogs.answers = {TAnswer::No, TAnswer::Cancel, TAnswer::Yes};
  EXPECT_FALSE(window->desktop().uninstallProgram());
  EXPECT_FALSE(window->desktop().uninstallProgram());
  EXPECT_TRUE(testing::fileExists(places.launcherPath()));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(window->desktop().uninstallProgram());
  EXPECT_FALSE(testing::fileExists(places.launcherPath()));
  ASSERT_EQ(dialogs.questions.size(), 3u);
  EXPECT_EQ(dialogs.questions.back(), "Are you sure you wish to Uninstall Tessik ?");
  EXPECT_EQ(dialogs.icons.back(), TQuestionIcon::Warning);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages.front().startsWith("Tessik Uninstall Complete!\n\n"));
  EXPECT_TRUE(dialogs.messages.front().contains(
      QString::fromStdString("installation folder, " + sandbox.folder() / "app/bin/\n\n")));
  // The window's end saves nothing that would bring the settings back.
  window.reset();
  EXPECT_FALSE(testing::fileExists(sandbox.settingsFile()));
}

// What a double click on a .fll file in the file manager starts: the list shown and titled.
TEST_F(DesktopMenusTest, OpenShowsTheListAndItsName) {
  window->afterCreate({"/F=" + std::string(TESSIK_SOURCE_DIR) + "/samples/tidy.fll"});
  EXPECT_EQ(window->windowTitle(), "Tessik - tidy");
  // An empty list already holds its input and output entries, so only a count above 2 shows that
  // the file brought entries of its own.
  EXPECT_GT(window->document().count(), 2);
  EXPECT_FALSE(window->document().filterListChanged());
}

// "Run with Tessik": the list runs over its stored files and the program ends when it is over.
TEST_F(DesktopMenusTest, RunRunsTheListAndEnds) {
  // The run has to strip the tab and the space before the line end and turn CR LF into LF, which
  // leaves "x\n".
  const std::string text = sandbox.folder().write("work/a.txt", "x\t \r\n");
  TMemorySettingsStore store;
  TFilterListDocument list(store);
  readFilterListFile(std::string(TESSIK_SOURCE_DIR) + "/samples/tidy.fll", false, list, true);
  // Replaces the files stored in the sample, so that the run works on this one file in the
  // sandbox.
  list.fileList = {text};
  const std::string listFile = sandbox.folder() / "work/tidy copy.fll";
  saveFilterListFile(listFile, list);

  bool ended = false;
  // Set before afterCreate starts the run, so that its end cannot be missed.
  controller.onTerminate = [&ended] { ended = true; };
  window->afterCreate(readWindowArguments({"--run", listFile}).commandLine);
  const QDeadlineTimer limit(60000);
  // Events must be handled here for the run to report its end. A run that hangs gives up after 60
  // seconds and fails the check below instead of blocking the test program.
  while (!ended && !limit.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(testing::readFile(text + ".tSk"), "x\n");
}

TEST_F(DesktopMenusTest, AboutIsTheWindowsAboutBox) {
  trigger("about");
  EXPECT_EQ(dialogs.aboutShown, 1);
}

} // namespace
} // namespace tessik
