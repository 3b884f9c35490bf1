#include "model/registry.h"
#include "platform/file_system.h"
#include "shell/settings.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessik {
namespace {

using namespace std::string_literals;

// Points the store at a file in a fresh temporary folder for the length of one test.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    path = folder.filePath("settings.ini").toStdString();
    setenv("TESSIK_SETTINGS", path.c_str(), 1);
  }
  void TearDown() override { unsetenv("TESSIK_SETTINGS"); }

  std::string fileText() const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // What a person or another program puts in the file, bypassing the helpers.
  void writeFile(const std::string& text) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

  QTemporaryDir folder;
  std::string path;
};

std::string numbered(std::string prefix, std::size_t n) {
  prefix.append(std::to_string(n));
  return prefix;
}

std::string hex8(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

TEST_F(RegistryTest, ValuesReadBackWithTheirKinds) {
  std::string allBytes;
  for (int c = 0; c < 256; ++c) {
    allBytes.push_back(static_cast<char>(c));
  }
  const std::string texts[] = {allBytes,    "",           " lead and trail ", "a, b",
                               "x=y;z#w",   "\"quoted\"", "back\\slash",      "@Variant(1)",
                               "[General]", "%41 stays",  "line\r\nbreak",    "\xe9t\xe9 \x80\xff"};
  const std::int32_t numbers[] = {0, 1, -1, 127, 40000, INT32_MIN, INT32_MAX};
  {
    TRegistryKey key;
    ASSERT_TRUE(key.isOpen());
    for (std::size_t n = 0; n < std::size(texts); ++n) {
      writeRegString(key, numbered("text", n), texts[n]);
    }
    for (std::size_t n = 0; n < std::size(numbers); ++n) {
      writeRegInteger(key, numbered("number", n), numbers[n]);
    }
    writeRegBool(key, "yes", true);
    writeRegBool(key, "no", false);
  }
  TRegistryKey key;
  for (std::size_t n = 0; n < std::size(texts); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(readRegString(key, numbered("text", n), "default"), texts[n]);
  }
  for (std::size_t n = 0; n < std::size(numbers); ++n) {
    EXPECT_EQ(readRegInteger(key, numbered("number", n), 99), numbers[n]);
  }
  EXPECT_TRUE(readRegBool(key, "yes", false));
  EXPECT_FALSE(readRegBool(key, "no", true));
}

TEST_F(RegistryTest, AbsentValuesGiveTheDefaults) {
  TRegistryKey key;
  EXPECT_EQ(readRegInteger(key, "skipBinary", 2), 2);
  EXPECT_TRUE(readRegBool(key, "recursion", true));
  EXPECT_FALSE(readRegBool(key, "recursion", false));
  EXPECT_EQ(readRegString(key, "newExtension", ".txt"), ".txt");
}

TEST_F(RegistryTest, IntegersAreStoredMasked) {
  {
    TRegistryKey key;
    writeRegInteger(key, "lineNumberStart", 5);
    writeRegBool(key, "caseMatch", true);
  }
  const std::string text = fileText();
  EXPECT_NE(text.find("lineNumberStart=dword:" + hex8(5 ^ registryMask)), std::string::npos)
      << text;
  EXPECT_NE(text.find("caseMatch=dword:00000001"), std::string::npos) << text; // never masked

  writeFile("[General]\nlineNumberStart=dword:00000005\n");
  TRegistryKey key;
  const std::int32_t read = readRegInteger(key, "lineNumberStart", 1);
  EXPECT_NE(read, 5);
  EXPECT_EQ(static_cast<std::uint32_t>(read), 5 ^ registryMask);
}

TEST_F(RegistryTest, AnyNonZeroNumberIsTrue) {
  writeFile("[General]\na=dword:00000007\nb=dword:ffffffff\nc=dword:0\nd=dword:5A3C96E1\n");
  TRegistryKey key;
  EXPECT_TRUE(readRegBool(key, "a", false));
  EXPECT_TRUE(readRegBool(key, "b", false));
  EXPECT_FALSE(readRegBool(key, "c", true));
  EXPECT_EQ(readRegInteger(key, "d", 7), 0); // hex digits in either case
}

TEST_F(RegistryTest, ValuesOfAnotherKindReadAsTheDefault) {
  writeFile("[General]\n"
            "text=sz:12\n"
            "number=dword:0000000c\n"
            "plain=12\n"
            "list=a, b\n"
            "garbage=dword:12345678x\n"
            "tooLong=dword:123456789\n"
            "empty=dword:\n"
            "wide=sz:\xe2\x82\xac\n"); // the euro sign as UTF-8: no single byte in the file's form
  TRegistryKey key;
  EXPECT_EQ(readRegInteger(key, "text", 3), 3);
  EXPECT_TRUE(readRegBool(key, "text", true));
  EXPECT_EQ(readRegString(key, "number", "d"), "d");
  for (const char* name : {"plain", "list", "garbage", "tooLong", "empty", "wide"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readRegInteger(key, name, 3), 3);
    EXPECT_FALSE(readRegBool(key, name, false));
    EXPECT_EQ(readRegString(key, name, "d"), "d");
  }
  // The next write replaces the value with the right kind.
  writeRegInteger(key, "text", 12);
  EXPECT_EQ(readRegInteger(key, "text", 3), 12);
}

TEST_F(RegistryTest, ValueNamesMatchWithoutRegardToCase) {
  {
    TRegistryKey key;
    writeRegInteger(key, "SplitSize", 1440);
    writeRegInteger(key, "splitsize", 720); // the same value
  }
  TRegistryKey key;
  EXPECT_EQ(readRegInteger(key, "SPLITSIZE", 0), 720);
  EXPECT_EQ(fileText().find("splitsize"), std::string::npos) << fileText();
}

TEST_F(RegistryTest, HandTypedTextsAreRead) {
  writeFile("[General]\nfileSpec=sz:/home/caf\xc3\xa9/*.txt\npercent=sz:100% %4\n");
  TRegistryKey key;
  EXPECT_EQ(readRegString(key, "fileSpec", ""), "/home/caf\xe9/*.txt");
  EXPECT_EQ(readRegString(key, "percent", ""), "100% %4");
}

TEST_F(RegistryTest, NothingIsCached) {
  {
    TRegistryKey key;
    writeRegString(key, "searchString", "first");
  }
  {
    TRegistryKey key;
    EXPECT_EQ(readRegString(key, "searchString", ""), "first");
  }
  // Another process rewrites the file between two openings.
  writeFile("[General]\nsearchString=sz:written elsewhere\n");
  TRegistryKey key;
  EXPECT_EQ(readRegString(key, "searchString", ""), "written elsewhere");
}

TEST_F(RegistryTest, AStoreThatCannotBeOpenedGivesDefaultsAndTakesNothing) {
  writeFile("not a folder");
  const std::string inside = path + "/settings.ini";
  setenv("TESSIK_SETTINGS", inside.c_str(), 1);
  {
    TRegistryKey key;
    EXPECT_FALSE(key.isOpen());
    writeRegInteger(key, "count", 5);
    writeRegString(key, "text", "x");
    EXPECT_EQ(readRegInteger(key, "count", 1), 1);
    EXPECT_EQ(readRegString(key, "text", "d"), "d");
  }
  EXPECT_EQ(fileText(), "not a folder");

  TWindowSettings settings{"kept", {"a", "", "", "", ""}};
  EXPECT_FALSE(loadSettings(settings, "/data"));
  EXPECT_EQ(settings.fileSpec, "kept");
  EXPECT_EQ(settings.fileHistory[0], "a");
  saveSettings(settings); // silently nothing
}

TEST_F(RegistryTest, AReadOnlyStoreIsReadAndLeftAlone) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "file permissions do not bind root";
  }
  const std::string text = "[General]\nnewExtension=sz:.bak\n";
  writeFile(text);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  {
    TRegistryKey key;
    EXPECT_TRUE(key.isOpen());
    EXPECT_EQ(readRegString(key, "newExtension", ".txt"), ".bak");
    writeRegString(key, "newExtension", ".new");
  }
  EXPECT_EQ(fileText(), text);
}

TEST_F(RegistryTest, ADamagedFileIsNotOverwritten) {
  const std::string text = "[General\nfileSpec=sz:/data/*.*\n";
  writeFile(text);
  {
    TRegistryKey key;
    EXPECT_FALSE(key.isOpen());
    EXPECT_EQ(readRegString(key, "fileSpec", "d"), "d");
    writeRegString(key, "fileSpec", "/other/*.*");
  }
  EXPECT_EQ(fileText(), text);
}

TEST_F(RegistryTest, TheStoreIsCreatedWithItsFolder) {
  const std::string deeper = folder.filePath("a/b/settings.ini").toStdString();
  setenv("TESSIK_SETTINGS", deeper.c_str(), 1);
  {
    TRegistryKey key;
    ASSERT_TRUE(key.isOpen());
    EXPECT_EQ(key.fileName(), deeper);
    writeRegInteger(key, "splitSize", 1440);
  }
  TRegistryKey key;
  EXPECT_EQ(readRegInteger(key, "splitSize", 0), 1440);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceKeepEveryValue) {
  constexpr int kWrites = 40;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      for (int n = 0; n < kWrites; ++n) {
        TRegistryKey key;
        writeRegInteger(key, numbered(numbered("p", child) + "_", n), n);
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TRegistryKey key;
  for (int child = 0; child < 2; ++child) {
    for (int n = 0; n < kWrites; ++n) {
      EXPECT_EQ(readRegInteger(key, numbered(numbered("p", child) + "_", n), -1), n);
    }
  }
}

TEST(RegistryLocation, DefaultsToTheUsersConfigFolder) {
  // The config folder is fixed once per process, so look at it in a child.
  QTemporaryDir config;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    unsetenv("TESSIK_SETTINGS");
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    TRegistryKey key;
    const bool right =
        key.isOpen() && key.fileName() == config.filePath("Fenwold/Tessik.ini").toStdString();
    _exit(right ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RegistryLocation, NewBaseDirDefaultsToTheTemporaryFolder) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(defaultNewBaseDir(), "/var/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(defaultNewBaseDir(), "/tmp/");
  if (old) {
    setenv("TMPDIR", saved.c_str(), 1);
  }
}

TEST_F(RegistryTest, FirstStartGivesTheFolderAndAnEmptyHistory) {
  TWindowSettings settings;
  ASSERT_TRUE(loadSettings(settings, "/home/user/texts"));
  EXPECT_EQ(settings.fileSpec, "/home/user/texts/*.*");
  for (const std::string& place : settings.fileHistory) {
    EXPECT_EQ(place, "");
  }
  ASSERT_TRUE(loadSettings(settings, "/home/user/"));
  EXPECT_EQ(settings.fileSpec, "/home/user/*.*");
}

TEST_F(RegistryTest, ASavedShorterHistoryReplacesALongerOne) {
  saveSettings({"/data/*.txt", {"/l/1.fll", "/l/2.fll", "/l/3.fll", "/l/4.fll", "/l/5.fll"}});
  saveSettings({"/other/*.log", {"/l/a b.fll", "/l/\xe9.fll", "", "", ""}});
  const std::string text = fileText();
  for (const char* empty : {"fileHistory3=sz:\n", "fileHistory4=sz:\n", "fileHistory5=sz:\n"}) {
    EXPECT_NE(text.find(empty), std::string::npos) << empty << "\n" << text;
  }
  TWindowSettings settings;
  ASSERT_TRUE(loadSettings(settings, "/ignored"));
  EXPECT_EQ(settings.fileSpec, "/other/*.log");
  EXPECT_EQ(settings.fileHistory,
            (std::array<std::string, 5>{"/l/a b.fll", "/l/\xe9.fll", "", "", ""}));
}

TEST(CurrentFolder, EndsWithASlash) {
  const std::string folder = currentFolderSpec();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.front(), '/');
}

} // namespace
} // namespace tessik
