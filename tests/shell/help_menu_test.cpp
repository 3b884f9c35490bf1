#include "shell/desktop_programs.h"
#include "shell/help_menu.h"
#include "support/desktop_sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessik {
namespace {

using testing::DesktopSandbox;
using testing::readFile;

struct StatusBar {
  std::vector<std::string> texts;
  TShowStatus show() {
    return [this](const std::string& text) { texts.push_back(text); };
  }
};

TEST(HelpMenuTest, F1WithoutTheManualNamesThePathAndWhy) {
  DesktopSandbox sandbox;
  const std::string program = sandbox.folder().write("loose/tessik-gui", "");
  StatusBar status;
  EXPECT_TRUE(
      launchHelpItem(kHelpUserManual, program, TXdgPlaces::fromEnvironment(), status.show()));
  const std::string manual = sandbox.folder() / "loose/manual.html";
  EXPECT_EQ(status.texts, (std::vector<std::string>{"Opening document " + manual,
                                                    "Error: " + manual +
                                                        " - The specified file was not found."}));
}

TEST(HelpMenuTest, AnInstalledProgramOpensItsManual) {
  DesktopSandbox sandbox;
  const std::string record = sandbox.folder() / "record";
  const std::string browser = sandbox.writeRecordingProgram("browser", record);
  sandbox.folder().write("system/applications/browser.desktop",
                         "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + browser +
                             " %u\nMimeType=text/html;\n");
  sandbox.folder().write("usr/share/tessik/doc/manual.html", "<html></html>\n");
  const std::string program = sandbox.folder() / "usr/bin/tessik-gui";
  sandbox.folder().write("usr/bin/tessik-gui", "");
  EXPECT_EQ(documentFolder(program), sandbox.folder() / "usr/share/tessik/doc/");
  sandbox.setVariable("TESSIK_SHARE_DIR", sandbox.folder() / "usr/share/tessik");
  EXPECT_EQ(documentFolder("/elsewhere/tessik-gui"), sandbox.folder() / "usr/share/tessik/doc/");
  sandbox.setVariable("TESSIK_SHARE_DIR", std::nullopt);

  StatusBar status;
  EXPECT_TRUE(
      launchHelpItem(kHelpUserManual, program, TXdgPlaces::fromEnvironment(), status.show()));
  const std::string manual = sandbox.folder() / "usr/share/tessik/doc/manual.html";
  EXPECT_EQ(status.texts, std::vector<std::string>{"Opening document " + manual});
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind(manual + "\n", 0), 0u);
}

// The build puts the documents where the programs in build/bin look for them.
TEST(HelpMenuTest, TheBuildsProgramsFindTheShippedDocuments) {
  const std::string folder = documentFolder(std::string(TESSIK_BINARY_DIR) + "/bin/tessik-gui");
  for (const THelpItem& item : helpItems()) {
    if (item.tag == kHelpUserManual || item.tag == kHelpWhatsNew || item.tag == kHelpLicence) {
      SCOPED_TRACE(item.target);
      // The manual gets the programs' reference where its source marks it.
      const std::string source =
          readFile(std::string(TESSIK_SOURCE_DIR) + "/data/doc/" + std::string(item.target));
      const std::string built = readFile(folder + std::string(item.target));
      const std::size_t reference = source.find("<!-- reference: ");
      EXPECT_EQ(built.substr(0, reference), source.substr(0, reference));
      EXPECT_FALSE(readFile(folder + std::string(item.target)).empty());
    }
  }
}

TEST(HelpMenuTest, TheDesktopsProgramsOrTheReason) {
  DesktopSandbox sandbox;
  sandbox.usePrivatePath();
  const TXdgPlaces places = TXdgPlaces::fromEnvironment();
  StatusBar status;
  EXPECT_TRUE(launchHelpItem(kHelpNotePad, "/x/tessik-gui", places, status.show()));
  EXPECT_TRUE(launchHelpItem(kHelpCharacterMap, "/x/tessik-gui", places, status.show()));
  EXPECT_EQ(status.texts,
            (std::vector<std::string>{"Starting application text editor",
                                      "Error: text editor - The specified file was not found.",
                                      "Starting application character map",
                                      "Error: character map - The specified file was not found."}));
  EXPECT_FALSE(launchHelpItem(kHelpClipboardViewer, "/x/tessik-gui", places, status.show()));
  EXPECT_FALSE(launchHelpItem(99, "/x/tessik-gui", places, status.show()));

  const std::string record = sandbox.folder() / "record";
  sandbox.writeRecordingProgram("gucharmap", record);
  status.texts.clear();
  EXPECT_TRUE(launchHelpItem(kHelpCharacterMap, "/x/tessik-gui", places, status.show()));
  EXPECT_EQ(status.texts, std::vector<std::string>{"Starting application gucharmap"});
  ASSERT_TRUE(testing::waitForFile(record));
}

TEST(HelpMenuTest, TheTextEditorIsThePlainTextApplicationThatHasAWindow) {
  DesktopSandbox sandbox;
  sandbox.usePrivatePath();
  auto install = [&](const std::string& id, const std::string& extra) {
    sandbox.folder().write("system/applications/" + id + ".desktop",
                           "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + id +
                               " %F\nMimeType=text/plain;\n" + extra);
  };
  install("terminal-editor", "Terminal=true\n");
  EXPECT_FALSE(findTextEditor(TXdgPlaces::fromEnvironment()));
  sandbox.writeRecordingProgram("kate", sandbox.folder() / "unused");
  auto editor = findTextEditor(TXdgPlaces::fromEnvironment());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->name, "kate");
  install("window-editor", "");
  sandbox.folder().write("home/.config/mimeapps.list",
                         "[Default Applications]\ntext/plain=window-editor.desktop\n");
  editor = findTextEditor(TXdgPlaces::fromEnvironment());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->id, "window-editor.desktop");
}

TEST(HelpMenuTest, TheLogFileOpensInTheTextEditor) {
  DesktopSandbox sandbox;
  sandbox.usePrivatePath();
  const std::string record = sandbox.folder() / "record";
  sandbox.writeRecordingProgram("gedit", record);
  EXPECT_EQ(showLogFile("Tessik.log", TXdgPlaces::fromEnvironment()), 42);
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind(std::filesystem::current_path().string() + "/Tessik.log\n", 0),
            0u)
      << readFile(record);
}

} // namespace
} // namespace tessik
