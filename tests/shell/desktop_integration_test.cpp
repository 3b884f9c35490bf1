#include "model/registry.h"
#include "platform/desktop_exec.h"
#include "platform/key_file.h"
#include "platform/mime_apps.h"
#include "platform/xdg_places.h"
#include "shell/desktop_integration.h"
#include "shell/shell_open.h"
#include "support/desktop_sandbox.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessik {
namespace {

using testing::DesktopSandbox;
using testing::readFile;

// Runs a shell command line; its standard output without the last line end, or nullopt when it
// failed.
std::optional<std::string> commandOutput(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr)
    return std::nullopt;
  std::string out;
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    out += buffer;
  if (::pclose(pipe) != 0)
    return std::nullopt;
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

bool haveTool(const char* name) {
  return !findExecutable(name).empty();
}

std::string quoted(const std::string& path) {
  std::string out = "'";
  for (char c : path)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The places a test's program works with: the sandbox's folders, a real program to start.
TDesktopPlaces placesIn(const DesktopSandbox& sandbox, const std::string& program) {
  TDesktopPlaces places = TDesktopPlaces::current(program);
  EXPECT_EQ(places.xdg.dataHome, sandbox.dataHome());
  EXPECT_EQ(places.settingsFile, sandbox.settingsFile());
  return places;
}

constexpr TDesktopEntryKind kAllKinds[] = {
    TDesktopEntryKind::launcher, TDesktopEntryKind::installedLauncher, TDesktopEntryKind::runEntry,
    TDesktopEntryKind::desktopShortcut};

TEST(DesktopIntegrationTest, EveryEntryPassesTheValidatorAndStartsThePathWhole) {
  if (!haveTool("desktop-file-validate"))
    GTEST_SKIP() << "desktop-file-validate is not installed";
  testing::TempFolder folder;
  const std::string programs[] = {"/usr/bin/tessik-gui", "/opt/My Apps/tessik-gui",
                                  "/odd/\"q\" $x 100%/back\\slash/tessik-gui"};
  for (const std::string& program : programs) {
    for (TDesktopEntryKind kind : kAllKinds) {
      const std::string text = desktopEntryText(kind, program);
      SCOPED_TRACE(text);
      const std::string path = folder.write("entry.desktop", text);
      const auto report = commandOutput("desktop-file-validate " + quoted(path));
      ASSERT_TRUE(report.has_value());
      EXPECT_EQ(*report, "");

      TExecFields fields;
      fields.files = {"/lists/my list.fll"};
      const TKeyFile file(text);
      const auto words = expandExecLine(file.value("Desktop Entry", "Exec").value_or(""), fields);
      ASSERT_TRUE(words);
      std::vector<std::string> expected{program};
      if (kind == TDesktopEntryKind::runEntry)
        expected.insert(expected.end(), {"--run", "/lists/my list.fll"});
      else if (kind != TDesktopEntryKind::desktopShortcut)
        expected.insert(expected.end(), {"--open", "/lists/my list.fll"});
      EXPECT_EQ(*words, expected);
    }
  }
}

TEST(DesktopIntegrationTest, TheShippedDataFilesAreTheOnesTheProgramWrites) {
  const std::string data = std::string(TESSIK_SOURCE_DIR) + "/data/";
  EXPECT_EQ(readFile(data + "applications/tessik.desktop"),
            desktopEntryText(TDesktopEntryKind::installedLauncher, "tessik-gui"));
  EXPECT_EQ(readFile(data + "applications/tessik-run.desktop"),
            desktopEntryText(TDesktopEntryKind::runEntry, "tessik-gui"));
  EXPECT_EQ(readFile(data + "mime/tessik.xml"), filterListMimeTypeXml());
}

TEST(DesktopIntegrationTest, AfterTheAssociationTheDesktopKnowsTheTypeAndItsDefault) {
  if (!haveTool("xdg-mime") || !haveTool("update-mime-database"))
    GTEST_SKIP() << "xdg-utils or shared-mime-info is not installed";
  DesktopSandbox sandbox;
  const std::string record = sandbox.folder() / "started";
  const std::string program = sandbox.writeRecordingProgram("tessik-gui", record);
  const TDesktopPlaces places = placesIn(sandbox, program);
  sandbox.folder().write("home/.config/mimeapps.list",
                         "[Default Applications]\ntext/plain=mine.desktop\n");

  EXPECT_EQ(writeFileAssociation(places), "");

  const std::string list = sandbox.folder().write("lists/x.fll", "TPF0\x0bTFilterList");
  const std::string renamed = sandbox.folder().write("lists/list.data", "TPF0\x0bTFilterList");
  EXPECT_EQ(commandOutput("xdg-mime query filetype " + quoted(list)), kFilterListMimeType);
  EXPECT_EQ(commandOutput("xdg-mime query filetype " + quoted(renamed)), kFilterListMimeType);
  const std::string recipe = sandbox.folder().write("lists/tidy.tessik", "--add=rot13\n");
  EXPECT_EQ(commandOutput("xdg-mime query filetype " + quoted(recipe)), kRecipeMimeType);
  EXPECT_EQ(commandOutput("xdg-mime query default " + std::string(kFilterListMimeType)),
            kLauncherId);
  EXPECT_EQ(readFile(places.mimeAppsPath()),
            "[Default Applications]\ntext/plain=mine.desktop\n"
            "application/x-tessik-filter=tessik.desktop;\n\n"
            "[Added Associations]\n"
            "application/x-tessik-filter=tessik.desktop;tessik-run.desktop;\n");

  // What the file manager does on a double click: the type's application, given the file.
  const auto launcher = defaultApplicationFor(places.xdg, kFilterListMimeType);
  ASSERT_TRUE(launcher);
  EXPECT_EQ(launcher->id, kLauncherId);
  int code = 0;
  ASSERT_TRUE(openDocument(list, code)) << code;
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind("--open\n" + list + "\nin ", 0), 0u) << readFile(record);

  const auto runEntry = findDesktopApplication(places.xdg, kRunEntryId);
  ASSERT_TRUE(runEntry);
  std::remove(record.c_str());
  EXPECT_GT(startApplication(*runEntry, {list}, {}), 32);
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind("--run\n" + list + "\n", 0), 0u) << readFile(record);

  // Done twice, nothing is listed twice.
  EXPECT_EQ(writeFileAssociation(places), "");
  EXPECT_EQ(readFile(places.mimeAppsPath()).find("tessik.desktop;tessik-run.desktop;tessik"),
            std::string::npos);
}

TEST(DesktopIntegrationTest, AFolderThatCannotBeWrittenIsReported) {
  DesktopSandbox sandbox;
  const std::string blocked = sandbox.folder().write("not-a-folder", "");
  sandbox.setVariable("XDG_DATA_HOME", blocked);
  const TDesktopPlaces places = TDesktopPlaces::current("/usr/bin/tessik-gui");
  const std::string problem = writeFileAssociation(places);
  EXPECT_EQ(problem.rfind("Cannot write file " + blocked + "/mime/packages/tessik.xml: ", 0), 0u)
      << problem;
  EXPECT_EQ(createShortcutAndAssociation(places), problem);
}

TEST(DesktopIntegrationTest, ATypeTheDesktopCannotLearnIsReported) {
  DesktopSandbox sandbox;
  sandbox.usePrivatePath();
  const TDesktopPlaces places = TDesktopPlaces::current("/usr/bin/tessik-gui");
  EXPECT_EQ(writeFileAssociation(places), "Cannot update the file types in " + sandbox.dataHome() +
                                              "/mime: update-mime-database is not installed");
}

TEST(DesktopIntegrationTest, CreateDesktopShortcutSaysWhatItDid) {
  if (!haveTool("update-mime-database"))
    GTEST_SKIP() << "shared-mime-info is not installed";
  DesktopSandbox sandbox;
  const TDesktopPlaces places = TDesktopPlaces::current("/usr/bin/tessik-gui");
  EXPECT_EQ(createShortcutAndAssociation(places), "Desktop icon and .fll association created");
  EXPECT_TRUE(testing::fileExists(sandbox.home() + "/Desktop/Tessik.desktop"));
  EXPECT_TRUE(isFileTypeAssociated(places));
}

TEST(DesktopIntegrationTest, TheShortcutGoesOnTheUsersDesktopAndCanStart) {
  DesktopSandbox sandbox;
  sandbox.folder().write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  const TDesktopPlaces places = TDesktopPlaces::current("/opt/My Apps/tessik-gui");
  EXPECT_EQ(places.desktopFolder, sandbox.home() + "/Bureau");
  EXPECT_EQ(createDesktopShortcut(places, "Tessik"), "");
  const std::string shortcut = sandbox.home() + "/Bureau/Tessik.desktop";
  struct stat info {};
  ASSERT_EQ(::stat(shortcut.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  const TKeyFile file(readFile(shortcut));
  EXPECT_EQ(file.value("Desktop Entry", "Exec"), "\"/opt/My Apps/tessik-gui\"");
  EXPECT_EQ(file.value("Desktop Entry", "Path"), "/opt/My Apps/");
  // Made again over an older one.
  testing::writeFile(shortcut, "old");
  EXPECT_EQ(createDesktopShortcut(places, "Tessik"), "");
  EXPECT_EQ(readFile(shortcut),
            desktopEntryText(TDesktopEntryKind::desktopShortcut, "/opt/My Apps/tessik-gui"));
}

TEST(DesktopIntegrationTest, TheLauncherFollowsTheProgramAtEveryStart) {
  DesktopSandbox sandbox;
  TDesktopPlaces places = TDesktopPlaces::current("/old/place/tessik-gui");
  writeUninstallEntry(places);
  EXPECT_EQ(readFile(places.launcherPath()),
            desktopEntryText(TDesktopEntryKind::launcher, "/old/place/tessik-gui"));
  EXPECT_FALSE(testing::fileExists(places.runEntryPath()));

  // Unchanged, the file is left alone.
  struct stat before {};
  struct stat after {};
  ::stat(places.launcherPath().c_str(), &before);
  writeUninstallEntry(places);
  ::stat(places.launcherPath().c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);

  // Moved, with filter list files associated: both entries start the program where it is now.
  if (haveTool("update-mime-database"))
    EXPECT_EQ(writeFileAssociation(places), "");
  else
    testing::writeFile(places.mimePackagePath(), filterListMimeTypeXml());
  places.programPath = "/new place/tessik-gui";
  writeUninstallEntry(places);
  EXPECT_EQ(readFile(places.launcherPath()),
            desktopEntryText(TDesktopEntryKind::launcher, "/new place/tessik-gui"));
  EXPECT_EQ(readFile(places.runEntryPath()),
            desktopEntryText(TDesktopEntryKind::runEntry, "/new place/tessik-gui"));
  const TKeyFile launcher(readFile(places.launcherPath()));
  EXPECT_EQ(launcher.value("Desktop Action uninstall", "Exec"),
            "\"/new place/tessik-gui\" /UNINSTALL");
}

TEST(DesktopIntegrationTest, RemovalTakesWhatTheProgramAddedAndNothingElse) {
  DesktopSandbox sandbox;
  const std::string program = sandbox.writeRecordingProgram("tessik-gui", sandbox.folder() / "r");
  const TDesktopPlaces places = placesIn(sandbox, program);
  sandbox.folder().write("home/.config/mimeapps.list",
                         "[Default Applications]\ntext/plain=mine.desktop\n"
                         "[Added Associations]\napplication/x-tessik-filter=other.desktop;\n");
  sandbox.folder().write("home/.local/share/applications/other.desktop", "[Desktop Entry]\n");
  {
    TRegistryKey key;
    writeRegString(key, "fileSpec", "/x/*.*");
  }
  ASSERT_TRUE(testing::fileExists(places.settingsFile));
  writeUninstallEntry(places);
  EXPECT_EQ(writeFileAssociation(places), "");
  EXPECT_EQ(createDesktopShortcut(places, "Tessik"), "");

  removeRegistryEntries(places);
  EXPECT_FALSE(testing::fileExists(places.launcherPath()));
  EXPECT_FALSE(testing::fileExists(places.runEntryPath()));
  EXPECT_FALSE(testing::fileExists(places.mimePackagePath()));
  EXPECT_FALSE(testing::fileExists(places.settingsFile));
  EXPECT_TRUE(testing::fileExists(places.desktopFolder + "/Tessik.desktop"));
  EXPECT_TRUE(testing::fileExists(sandbox.dataHome() + "/applications/other.desktop"));
  EXPECT_EQ(readFile(places.mimeAppsPath()),
            "[Default Applications]\ntext/plain=mine.desktop\n"
            "[Added Associations]\napplication/x-tessik-filter=other.desktop;\n");
  if (haveTool("xdg-mime")) {
    const std::string list = sandbox.folder().write("x.fll", "TPF0\x0bTFilterList");
    EXPECT_NE(commandOutput("xdg-mime query filetype " + quoted(list)), kFilterListMimeType);
  }

  // Nothing there any more: nothing happens.
  removeRegistryEntries(places);
}

} // namespace
} // namespace tessik
