/*
 * Checks which desktop entries are usable and which application is picked for a MIME type. The
 * lookup tests write entries and mimeapps.list files into a DesktopSandbox, then compare the id
 * found through a TXdgPlaces. The sandbox has to exist before fromEnvironment is called, because
 * the places come from the environment it prepares. Files written afterwards are still seen by the
 * next lookup through the same places, but a changed variable needs a new TXdgPlaces.
 */
#include "platform/mime_apps.h"
#include "support/desktop_sandbox.h"

#include <gtest/gtest.h>

namespace tessik {
namespace {

using testing::DesktopSandbox;

// Lines in extra land in the same [Desktop Entry] group because they come last; each must bring
// its own newline.
std::string entry(const std::string& name, const std::string& mimeTypes,
                  const std::string& extra = "") {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name +
         " %F\nMimeType=" + mimeTypes + "\n" + extra;
}

// Turning an empty result into "(none)" lets one comparison cover both outcomes without
// dereferencing an empty optional.
std::string idOf(const std::optional<TDesktopApplication>& app) {
  return app ? app->id : "(none)";
}

TEST(MimeAppsTest, ReadsOnlyApplicationsThatCanStart) {
  EXPECT_TRUE(readDesktopApplication(entry("a", "text/plain;"), "a.desktop", "/a"));
  EXPECT_FALSE(readDesktopApplication(entry("a", "", "Hidden=true\n"), "a.desktop", "/a"));
  EXPECT_FALSE(readDesktopApplication("[Desktop Entry]\nType=Link\nURL=x\n", "a.desktop", "/a"));
  // Without an Exec line there is nothing to start.
  EXPECT_FALSE(readDesktopApplication("[Desktop Entry]\nType=Application\n", "a.desktop", "/a"));
  EXPECT_FALSE(readDesktopApplication(entry("a", "", "TryExec=/no/such/program\n"), "a", "/a"));
  // The translated Exec[de] key must not replace the plain one, so exec stays "a %F".
  const auto app = readDesktopApplication(
      entry("a", "", "Terminal=true\nPath=/work\nIcon=ed\nExec[de]=no\n"), "a.desktop", "/a");
  ASSERT_TRUE(app);
  EXPECT_EQ(app->exec, "a %F");
  EXPECT_TRUE(app->terminal);
  EXPECT_EQ(app->workingFolder, "/work");
  EXPECT_EQ(app->icon, "ed");
}

TEST(MimeAppsTest, DesktopIdsNameFilesInSubfolders) {
  DesktopSandbox sandbox;
  // The id joins subfolder and file name with a hyphen: kde/editor.desktop becomes
  // kde-editor.desktop.
  sandbox.folder().write("system/applications/kde/editor.desktop", entry("kde-editor", ""));
  // Here the hyphen belongs to the file name itself, so a lookup cannot simply turn hyphens into
  // folders.
  sandbox.folder().write("system/applications/org.x-y.desktop", entry("xy", ""));
  const TXdgPlaces places = TXdgPlaces::fromEnvironment();
  EXPECT_EQ(idOf(findDesktopApplication(places, "kde-editor.desktop")), "kde-editor.desktop");
  EXPECT_EQ(idOf(findDesktopApplication(places, "org.x-y.desktop")), "org.x-y.desktop");
  EXPECT_EQ(idOf(findDesktopApplication(places, "editor.desktop")), "(none)");
  EXPECT_EQ(idOf(findDesktopApplication(places, "kde/editor.desktop")), "(none)");
}

TEST(MimeAppsTest, TheUsersEntryHidesTheSystemsOne) {
  DesktopSandbox sandbox;
  sandbox.folder().write("system/applications/ed.desktop", entry("system", "text/plain;"));
  // A hidden entry in the user's folder still takes the id, so the search must not go on to the
  // usable system entry.
  sandbox.folder().write("home/.local/share/applications/ed.desktop",
                         entry("user", "text/plain;", "Hidden=true\n"));
  const TXdgPlaces places = TXdgPlaces::fromEnvironment();
  EXPECT_EQ(idOf(findDesktopApplication(places, "ed.desktop")), "(none)");
  EXPECT_EQ(idOf(defaultApplicationFor(places, "text/plain")), "(none)");
}

TEST(MimeAppsTest, DefaultsThenAssociationsThenEntries) {
  DesktopSandbox sandbox;
  const TXdgPlaces places = TXdgPlaces::fromEnvironment();
  const std::string apps = "system/applications/";
  sandbox.folder().write(apps + "a.desktop", entry("a", "text/plain;"));
  sandbox.folder().write(apps + "b.desktop", entry("b", "text/x-other;"));
  sandbox.folder().write(apps + "c.desktop", entry("c", "text/plain;"));
  EXPECT_EQ(idOf(defaultApplicationFor(places, "text/plain")), "a.desktop");
  EXPECT_EQ(idOf(defaultApplicationFor(places, "image/png")), "(none)");

  // A list's association comes before the entries' own types; a removal hides an entry.
  sandbox.folder().write(apps + "mimeapps.list", "[Added Associations]\ntext/plain=b.desktop;\n");
  // b does not declare text/plain itself, so this answer can come only from the list.
  EXPECT_EQ(idOf(defaultApplicationFor(places, "text/plain")), "b.desktop");
  // The user's removal cancels the system list's association for b and also a's own declaration,
  // which leaves c.
  sandbox.folder().write("home/.config/mimeapps.list",
                         "[Removed Associations]\ntext/plain=b.desktop;a.desktop;\n");
  EXPECT_EQ(idOf(defaultApplicationFor(places, "text/plain")), "c.desktop");

  // A default counts only when it is installed; the user's list counts before the system's.
  sandbox.folder().write(apps + "mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n");
  // gone.desktop has no entry and is passed over; b, next in the same list, still beats the
  // system's default c.
  sandbox.folder().write("home/.config/mimeapps.list",
                         "[Default Applications]\ntext/plain=gone.desktop;b.desktop;\n");
  EXPECT_EQ(idOf(defaultApplicationFor(places, "text/plain")), "b.desktop");

  // The current desktop's own list counts before the common one.
  sandbox.setVariable("XDG_CURRENT_DESKTOP", "KDE");
  // The desktop name is lowercased for the file name: KDE gives kde-mimeapps.list.
  sandbox.folder().write("home/.config/kde-mimeapps.list",
                         "[Default Applications]\ntext/plain=a.desktop\n");
  // The places are read again because the variable changed after the first ones were built.
  EXPECT_EQ(idOf(defaultApplicationFor(TXdgPlaces::fromEnvironment(), "text/plain")), "a.desktop");
}

} // namespace
} // namespace tessik
