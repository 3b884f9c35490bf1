/*
 * Checks how the XDG folders are worked out from environment variables, how values of
 * user-dirs.dirs are parsed and how programs are found along PATH. Each test that touches the
 * environment changes it through a DesktopSandbox and reads a new TXdgPlaces after every change.
 * Where xdg-user-dir is installed, its answers are compared with the same expected folders.
 */
#include "platform/xdg_places.h"
#include "support/desktop_sandbox.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessik {
namespace {

using testing::DesktopSandbox;

TEST(XdgPlacesTest, DefaultsAndRelativeValuesIgnored) {
  DesktopSandbox sandbox;
  // A relative path is not accepted, so dataHome falls back to .local/share in the home folder.
  sandbox.setVariable("XDG_DATA_HOME", "relative/data");
  sandbox.setVariable("XDG_CONFIG_HOME", std::nullopt);
  // Relative and empty parts are dropped and the trailing slash goes, leaving /one and /two.
  sandbox.setVariable("XDG_DATA_DIRS", "/one/:relative::/two");
  // An empty value counts like an unset one, hence /etc/xdg below.
  sandbox.setVariable("XDG_CONFIG_DIRS", "");
  sandbox.setVariable("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  const TXdgPlaces places = TXdgPlaces::fromEnvironment();
  EXPECT_EQ(places.home, sandbox.home());
  EXPECT_EQ(places.dataHome, sandbox.home() + "/.local/share");
  EXPECT_EQ(places.configHome, sandbox.home() + "/.config");
  EXPECT_EQ(places.dataDirs, (std::vector<std::string>{"/one", "/two"}));
  EXPECT_EQ(places.configDirs, (std::vector<std::string>{"/etc/xdg"}));
  EXPECT_EQ(places.currentDesktops, (std::vector<std::string>{"ubuntu", "gnome"}));
  EXPECT_EQ(places.userApplications(), sandbox.home() + "/.local/share/applications");
}

TEST(XdgPlacesTest, UserDirValues) {
  EXPECT_EQ(parseUserDirValue("\"$HOME/Desktop\"", "/home/ann"), "/home/ann/Desktop");
  // With the slash removed, this value means the home folder itself.
  EXPECT_EQ(parseUserDirValue("\"$HOME/\"", "/home/ann"), "/home/ann");
  EXPECT_EQ(parseUserDirValue("\"/data/Bureau\"  ", "/home/ann"), "/data/Bureau");
  EXPECT_EQ(parseUserDirValue("\"$HOME/My \\\"Desk\\\"\"", "/home/ann"), "/home/ann/My \"Desk\"");
  // A value must be absolute or start with $HOME/, and must stand in quotes. Anything else gives
  // an empty string.
  EXPECT_EQ(parseUserDirValue("\"Desktop\"", "/home/ann"), "");
  EXPECT_EQ(parseUserDirValue("$HOME/Desktop", "/home/ann"), "");
  // $HOME has to be followed by a slash; a longer variable name that merely begins with it does
  // not match.
  EXPECT_EQ(parseUserDirValue("\"$HOMER/x\"", "/home/ann"), "");
}

// The desktop folder is the one xdg-user-dir names, in each of the three ways it can be given.
TEST(XdgPlacesTest, DesktopFolderAgreesWithXdgUserDir) {
  DesktopSandbox sandbox;
  // Returns an empty string when the tool is absent or fails. The shell then ends with a non-zero
  // status, so the test need not tell the two cases apart.
  auto xdgUserDir = []() -> std::string {
    FILE* pipe = ::popen("xdg-user-dir DESKTOP 2>/dev/null", "r");
    if (pipe == nullptr)
      return {};
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
      out += buffer;
    const int status = ::pclose(pipe);
    if (status != 0)
      return {};
    // The tool ends its answer with a newline, which would spoil the comparison.
    while (!out.empty() && out.back() == '\n')
      out.pop_back();
    return out;
  };
  const bool haveTool = !xdgUserDir().empty();

  EXPECT_EQ(userDesktopFolder(TXdgPlaces::fromEnvironment()), sandbox.home() + "/Desktop");
  if (haveTool) {
    EXPECT_EQ(xdgUserDir(), sandbox.home() + "/Desktop");
  }

  sandbox.setVariable("XDG_DESKTOP_DIR", sandbox.home() + "/FromEnvironment");
  EXPECT_EQ(userDesktopFolder(TXdgPlaces::fromEnvironment()), sandbox.home() + "/FromEnvironment");
  if (haveTool) {
    EXPECT_EQ(xdgUserDir(), sandbox.home() + "/FromEnvironment");
  }

  // XDG_DESKTOP_DIR is still set from the step before, so this also shows that the file wins over
  // the variable.
  sandbox.folder().write("home/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                        "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                                                        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  EXPECT_EQ(userDesktopFolder(TXdgPlaces::fromEnvironment()), sandbox.home() + "/Schreibtisch");
  if (haveTool) {
    EXPECT_EQ(xdgUserDir(), sandbox.home() + "/Schreibtisch");
  }
}

TEST(XdgPlacesTest, FindsExecutablesAlongPath) {
  DesktopSandbox sandbox;
  sandbox.usePrivatePath();
  const std::string program = sandbox.folder().write("bin/tool", "#!/bin/sh\n");
  ::chmod(program.c_str(), 0755);
  // Written without execute permission, so finding the name is not enough.
  sandbox.folder().write("bin/plain", "not a program");
  // A folder normally carries execute permission too, so that bit alone cannot decide.
  sandbox.folder().makeFolder("bin/folder");
  EXPECT_EQ(findExecutable("tool"), program);
  // A full path to a program comes back unchanged.
  EXPECT_EQ(findExecutable(program), program);
  EXPECT_EQ(findExecutable("plain"), "");
  EXPECT_EQ(findExecutable("folder"), "");
  EXPECT_EQ(findExecutable("missing"), "");
  EXPECT_EQ(findExecutable(""), "");
}

} // namespace
} // namespace tessik
