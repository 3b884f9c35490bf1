#include "shell/desktop_programs.h"
#include "shell/help_menu.h"
#include "support/desktop_sandbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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

// The items without a target here are hidden; the manual, the change log and the licence are
// always offered, so that F1 can say what is missing.
TEST(HelpMenuTest, OnlyTheItemsWithATargetHereAreOffered) {
  DesktopSandbox sandbox;
  const std::string program = sandbox.folder().write("app/bin/tessik-gui", "");
  sandbox.setVariable("TESSIK_SHARE_DIR", sandbox.folder() / "share");
  struct Case {
    int tag;
    bool withoutDocuments;
    bool withDocuments;
  };
  const Case cases[] = {
      {kHelpUserManual, true, true},  {kHelpWhatsNew, true, true},
      {kHelpLicence, true, true},     {kHelpOtherProducts, false, true},
      {kHelpCorporate, false, true},  {kHelpHomePage, false, false},
      {kHelpMakerPage, false, false}, {kHelpSendMail, false, false},
      {kHelpNotePad, true, true},     {99, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(helpItemAvailable(c.tag, program), c.withoutDocuments);
  }
  for (const THelpItem& item : helpItems())
    if (!item.target.empty())
      sandbox.folder().write("share/doc/" + std::string(item.target), "text\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(helpItemAvailable(c.tag, program), c.withDocuments);
  }
}

TEST(HelpMenuTest, TheWordProcessorIsTheOpenDocumentApplicationThatHasAWindow) {
  DesktopSandbox sandbox;
  sandbox.usePrivatePath();
  const TXdgPlaces places = TXdgPlaces::fromEnvironment();
  EXPECT_FALSE(findWordProcessor(places));
  StatusBar status;
  launchHelpItem(kHelpWordPad, "/x/tessik-gui", places, status.show());
  EXPECT_EQ(status.texts.back(), "Error: word processor - The specified file was not found.");

  sandbox.writeRecordingProgram("abiword", sandbox.folder() / "unused");
  auto found = findWordProcessor(places);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "abiword");
  auto install = [&](const std::string& id, const std::string& extra) {
    sandbox.folder().write("system/applications/" + id + ".desktop",
                           "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + id +
                               " %F\nMimeType=application/vnd.oasis.opendocument.text;\n" + extra);
  };
  install("terminal-writer", "Terminal=true\n");
  found = findWordProcessor(TXdgPlaces::fromEnvironment());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "abiword");
  install("writer", "");
  sandbox.folder().write("home/.config/mimeapps.list",
                         "[Default Applications]\napplication/vnd.oasis.opendocument.text="
                         "writer.desktop\n");
  found = findWordProcessor(TXdgPlaces::fromEnvironment());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, "writer.desktop");
}

// A program that ends at once with a failure opened nothing, and the status bar says so; one
// that ends well says nothing more.
TEST(HelpMenuTest, AnApplicationThatEndsAtOnceWithAFailureIsTold) {
  int argc = 1;
  char name[] = "shell_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  DesktopSandbox sandbox;
  sandbox.usePrivatePath();
  const TXdgPlaces places = TXdgPlaces::fromEnvironment();
  struct Case {
    const char* script;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"exit 3",
       {"Starting application gedit",
        "Error: gedit - The application ended at once (exit status 3)."}},
      {"kill -9 $$",
       {"Starting application gedit",
        "Error: gedit - The application stopped at once (killed by a signal)."}},
      {"exit 0", {"Starting application gedit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string done = sandbox.folder() / "done";
    std::filesystem::remove(done);
    const std::string editor = sandbox.folder().write(
        "bin/gedit", "#!/bin/sh\n: >'" + done + "'\n" + std::string(c.script) + "\n");
    ::chmod(editor.c_str(), 0755);
    StatusBar status;
    EXPECT_TRUE(launchHelpItem(kHelpNotePad, "/x/tessik-gui", places, status.show()));
    ASSERT_TRUE(testing::waitForFile(done));
    QDeadlineTimer deadline(5000);
    while (status.texts.size() < c.texts.size() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // A little longer, for a report that should not come.
    QDeadlineTimer settle(200);
    while (!settle.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(status.texts, c.texts);
  }
}

} // namespace
} // namespace tessik
