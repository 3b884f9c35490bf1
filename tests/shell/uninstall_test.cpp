#include "model/registry.h"
#include "shell/desktop_integration.h"
#include "shell/uninstall.h"
#include "support/desktop_sandbox.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::DesktopSandbox;

// Answers the question as told and keeps what was shown.
class AnsweringDialogs : public TUninstallDialogs {
public:
  explicit AnsweringDialogs(TUninstallAnswer answer) : answer(answer) {}
  TUninstallAnswer askUninstall(const std::string& question) override {
    questions.push_back(question);
    return answer;
  }
  void showFinished(const std::string& message) override { messages.push_back(message); }

  // Given to every question, however many are asked; the test checks the count through
  // `questions`.
  TUninstallAnswer answer;
  std::vector<std::string> questions;
  std::vector<std::string> messages;
};

TEST(UninstallTest, TheTexts) {
  EXPECT_EQ(uninstallQuestion("Tessik"), "Are you sure you wish to Uninstall Tessik ?");
  EXPECT_EQ(uninstallCompleteMessage("Tessik", "/opt/tessik/bin/"),
            "Tessik Uninstall Complete!\n\nPlease exit Tessik and then remove the Tessik files "
            "from the installation folder, /opt/tessik/bin/\n\nThank you for trying Tessik");
}

TEST(UninstallTest, OnlyYesRemovesAndOnlyYesShowsTheMessage) {
  struct Case {
    const char* name;
    TUninstallAnswer answer;
    bool removed;
  };
  const Case cases[] = {{"Yes", TUninstallAnswer::yes, true},
                        {"No", TUninstallAnswer::no, false},
                        {"Cancel", TUninstallAnswer::cancel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh sandbox for each answer keeps the files one case leaves or removes from deciding the
    // next. It is made before `places`, so the environment already points into it by then.
    DesktopSandbox sandbox;
    const TDesktopPlaces places = TDesktopPlaces::current("/opt/tessik/bin/tessik-gui");
    {
      // The block ends the key's life before the uninstall entry is written and the settings file
      // is looked for.
      TRegistryKey key;
      writeRegString(key, "fileSpec", "/x/*.*");
    }
    writeUninstallEntry(places);
    // Both files must be there first, or the later check that Yes removes them would pass without
    // any removal.
    ASSERT_TRUE(testing::fileExists(places.launcherPath()));
    ASSERT_TRUE(testing::fileExists(places.settingsFile));

    AnsweringDialogs dialogs(c.answer);
    const bool removed = uninstallProgram(
        "Tessik", "/opt/tessik/bin/", [&] { removeRegistryEntries(places); }, dialogs);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(dialogs.questions,
              std::vector<std::string>{"Are you sure you wish to Uninstall Tessik ?"});
    // Yes gives one closing message, No and Cancel give none, while the question is asked once in
    // all three cases.
    EXPECT_EQ(dialogs.messages.size(), c.removed ? 1u : 0u);
    EXPECT_EQ(testing::fileExists(places.launcherPath()), !c.removed);
    EXPECT_EQ(testing::fileExists(places.settingsFile), !c.removed);
  }
}

} // namespace
} // namespace tessik
