#include "shell/shell_open.h"
#include "support/desktop_sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessik {
namespace {

using testing::DesktopSandbox;
using testing::readFile;

// An application in the sandbox's system data folder that records how it was started.
std::string installRecordingApplication(const DesktopSandbox& sandbox, const std::string& id,
                                        const std::string& mimeTypes, const std::string& record) {
  const std::string program = sandbox.writeRecordingProgram(id, record);
  sandbox.folder().write("system/applications/" + id + ".desktop",
                         "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + program +
                             " %U\nMimeType=" + mimeTypes + "\n");
  return program;
}

TEST(ShellOpenTest, ErrorTexts) {
  EXPECT_EQ(shellErrorText(2), "The specified file was not found.");
  EXPECT_EQ(shellErrorText(3), "The specified path was not found.");
  EXPECT_EQ(shellErrorText(5), "The operating system denied access to the specified file.");
  EXPECT_EQ(shellErrorText(31),
            "There is no application associated with the given filename extension.");
  EXPECT_EQ(shellErrorText(0), "The operating system is out of memory or resources.");
  EXPECT_EQ(shellErrorText(1), "");
  EXPECT_EQ(shellErrorText(33), "");
}

TEST(ShellOpenTest, WhatIsNotThereOrHasNoApplication) {
  DesktopSandbox sandbox;
  int code = 0;
  EXPECT_FALSE(openDocument(sandbox.folder() / "missing.txt", code));
  EXPECT_EQ(code, kShellFileNotFound);
  EXPECT_EQ(shellErrorText(code), "The specified file was not found.");

  EXPECT_FALSE(openDocument(sandbox.folder() / "no folder/readme.txt", code));
  EXPECT_EQ(code, kShellPathNotFound);
  const std::string file = sandbox.folder().write("plain", "x");
  EXPECT_FALSE(openDocument(file + "/below", code));
  EXPECT_EQ(code, kShellPathNotFound);

  EXPECT_FALSE(openDocument("", code));
  EXPECT_EQ(code, kShellFileNotFound);
  EXPECT_FALSE(openDocument("no-such-program-anywhere", code));
  EXPECT_EQ(code, kShellFileNotFound);
  EXPECT_EQ(runProgram("no-such-program-anywhere", {}, {}), kShellFileNotFound);

  // No application in the sandbox opens these.
  const std::string data = sandbox.folder().write("data.zz9", std::string("\x01\x02\x00\xff", 4));
  EXPECT_FALSE(openDocument(data, code));
  EXPECT_EQ(code, kShellNoAssociation);
  EXPECT_FALSE(openDocument(sandbox.folder().write("notes.txt", "text\n"), code));
  EXPECT_EQ(code, kShellNoAssociation);
  EXPECT_FALSE(openDocument("https://example.invalid/", code));
  EXPECT_EQ(code, kShellNoAssociation);
  EXPECT_FALSE(openDocument(sandbox.folder().path(), code));
  EXPECT_EQ(code, kShellNoAssociation);
}

TEST(ShellOpenTest, NoPermissionIsCodeFive) {
  DesktopSandbox sandbox;
  const std::string file = sandbox.folder().write("private/notes.txt", "text\n");
  ::chmod((sandbox.folder() / "private").c_str(), 0700);
  ::chmod(file.c_str(), 0600);
  // As root every file may be read: the check runs as an ordinary user.
  const int code = testing::runInChild([&] {
    if (!testing::becomeUnprivileged())
      return 100;
    return runProgram(file, {}, {});
  });
  if (code == 100)
    GTEST_SKIP() << "cannot give up root's powers here";
  EXPECT_EQ(code, kShellAccessDenied);
}

TEST(ShellOpenTest, ADocumentOpensWithTheApplicationForItsType) {
  DesktopSandbox sandbox;
  const std::string record = sandbox.folder() / "record";
  installRecordingApplication(sandbox, "editor", "text/plain;", record);
  // A type that derives from plain text opens with the plain-text application too.
  const std::string source = sandbox.folder().write("my docs/main.c", "int main() {}\n");
  int code = 0;
  ASSERT_TRUE(openDocument(source, code)) << code;
  EXPECT_EQ(code, kShellStarted);
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind(source + "\n", 0), 0u) << readFile(record);
}

TEST(ShellOpenTest, AddressesOpenWithTheApplicationForTheirScheme) {
  DesktopSandbox sandbox;
  const std::string record = sandbox.folder() / "record";
  installRecordingApplication(sandbox, "mailer", "x-scheme-handler/mailto;", record);
  ASSERT_TRUE(openDocument("mailto:support@example.invalid?subject=Tessik"));
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind("mailto:support@example.invalid?subject=Tessik\n", 0), 0u);

  // A file address is the file.
  std::remove(record.c_str());
  installRecordingApplication(sandbox, "viewer", "text/plain;", record);
  sandbox.folder().write("a b.txt", "text\n");
  ASSERT_TRUE(openDocument("file://" + sandbox.folder().path() + "a%20b.txt"));
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind(sandbox.folder() / "a b.txt\n", 0), 0u) << readFile(record);
}

TEST(ShellOpenTest, ProgramsStartWithTheirParametersInTheirFolder) {
  DesktopSandbox sandbox;
  sandbox.usePrivatePath();
  const std::string record = sandbox.folder() / "record";
  const std::string program = sandbox.writeRecordingProgram("tool", record);
  const std::string where = sandbox.folder().makeFolder("work");
  EXPECT_EQ(runProgram("tool", {"Tessik.log", "two words"}, where), kShellStarted);
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record), "Tessik.log\ntwo words\nin " + sandbox.folder() / "work\n");

  // By its path too.
  std::remove(record.c_str());
  EXPECT_EQ(runProgram(program, {"x"}, {}), kShellStarted);
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind("x\n", 0), 0u);
}

// A text file that carries the execute bit is a document, not a program to run; and a document
// that is viewed never runs, even when it is a script.
TEST(ShellOpenTest, DocumentsAreOpenedNotRun) {
  DesktopSandbox sandbox;
  const std::string record = sandbox.folder() / "record";
  installRecordingApplication(sandbox, "editor", "text/plain;", record);
  const std::string text = sandbox.folder().write("readme.txt", "echo not run > ran\n");
  ::chmod(text.c_str(), 0755);
  EXPECT_EQ(runProgram(text, {}, sandbox.folder().path()), kShellStarted);
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind(text + "\n", 0), 0u);

  std::remove(record.c_str());
  const std::string script =
      sandbox.folder().write("tidy.txt", "#!/bin/sh\necho ran > '" + sandbox.folder() / "ran'\n");
  ::chmod(script.c_str(), 0755);
  int code = 0;
  EXPECT_TRUE(openDocument(script, code)) << code;
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind(script + "\n", 0), 0u);
  EXPECT_FALSE(testing::fileExists(sandbox.folder() / "ran"));

  // A file in the current folder whose name looks like an address is the file.
  std::remove(record.c_str());
  sandbox.folder().write("notes:2024.txt", "text\n");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(sandbox.folder().path());
  EXPECT_TRUE(openDocument("notes:2024.txt", code)) << code;
  std::filesystem::current_path(before);
  ASSERT_TRUE(testing::waitForFile(record));
  EXPECT_EQ(readFile(record).rfind(sandbox.folder() / "notes:2024.txt\n", 0), 0u);
}

} // namespace
} // namespace tessik
