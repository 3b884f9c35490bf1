// The settings file is read and written without Qt; QSettings, which wrote it in earlier
// versions and which any Qt program may use on it, must read what we write and we what it
// writes, for every kind of value the settings hold.

#include "model/registry.h"

#include <QSettings>
#include <QTemporaryDir>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>

namespace tessik {
namespace {

using Value = std::variant<std::int32_t, bool, std::string>;

struct Named {
  std::string name;
  Value value;
};

std::vector<Named> everyKind() {
  std::string allBytes;
  for (int c = 0; c < 256; ++c)
    allBytes.push_back(static_cast<char>(c));
  return {
      {"zero", std::int32_t{0}},
      {"splitSize", std::int32_t{1440}},
      {"negative", std::int32_t{-7}},
      {"lowest", std::int32_t{INT_MIN}},
      {"highest", std::int32_t{INT_MAX}},
      {"retainDate", true},
      {"testMode", false},
      {"empty", std::string()},
      {"fileSpec", std::string("/home/caf\xe9/My Files/*.txt")},
      {"trailingBlanks", std::string("  both ends  ")},
      {"at", std::string("@Variant(x)")},
      {"specials", std::string("a;b,c=d\"e\\f#g%h")},
      {"allBytes", allBytes},
  };
}

void write(TRegistryKey& key, const Named& n) {
  if (const auto* i = std::get_if<std::int32_t>(&n.value))
    writeRegInteger(key, n.name, *i);
  else if (const auto* b = std::get_if<bool>(&n.value))
    writeRegBool(key, n.name, *b);
  else
    writeRegString(key, n.name, std::get<std::string>(n.value));
}

Value read(TRegistryKey& key, const Named& n) {
  if (std::holds_alternative<std::int32_t>(n.value))
    return readRegInteger(key, n.name, 12345);
  if (std::holds_alternative<bool>(n.value))
    return readRegBool(key, n.name, !std::get<bool>(n.value));
  return readRegString(key, n.name, "<default>");
}

QString latin1(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class SettingsFileQSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    path = folder.filePath("settings.ini").toStdString();
    setenv("TESSIK_SETTINGS", path.c_str(), 1);
  }
  void TearDown() override { unsetenv("TESSIK_SETTINGS"); }

  QTemporaryDir folder;
  std::string path;
};

TEST_F(SettingsFileQSettingsTest, QSettingsReadsWhatWeWrite) {
  std::map<std::string, std::string> stored;
  {
    TRegistryKey key;
    for (const Named& n : everyKind())
      write(key, n);
    for (const Named& n : everyKind())
      ASSERT_TRUE(key.rawValue(n.name, stored[n.name]));
  }
  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  ASSERT_EQ(settings.status(), QSettings::NoError);
  EXPECT_EQ(settings.allKeys().size(), static_cast<qsizetype>(everyKind().size()));
  for (const Named& n : everyKind()) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(settings.value(QString::fromStdString(n.name)).toString(), latin1(stored[n.name]));
  }
}

TEST_F(SettingsFileQSettingsTest, WeReadWhatQSettingsWrites) {
  // The stored forms, as our writer makes them, put in the file by QSettings.
  std::map<std::string, std::string> stored;
  {
    TRegistryKey scratch;
    for (const Named& n : everyKind()) {
      write(scratch, n);
      scratch.rawValue(n.name, stored[n.name]);
    }
  }
  std::remove(path.c_str());
  {
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    for (const Named& n : everyKind())
      settings.setValue(QString::fromStdString(n.name), latin1(stored[n.name]));
  }
  TRegistryKey key;
  ASSERT_TRUE(key.isOpen());
  for (const Named& n : everyKind()) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(read(key, n), n.value);
  }
}

TEST_F(SettingsFileQSettingsTest, OurWriteKeepsEverythingElseQSettingsStored) {
  {
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    settings.setValue(QStringLiteral("fileSpec"), QStringLiteral("sz:/data/*.*"));
    settings.setValue(QStringLiteral("list"),
                      QStringList{QStringLiteral("a"), QStringLiteral("b")});
    settings.setValue(QStringLiteral("window/geometry"), QByteArray("\x01\x02\xff", 3));
    settings.setValue(QStringLiteral("Other/text"), QStringLiteral("caf\u00e9 \u263a"));
  }
  {
    TRegistryKey key;
    writeRegInteger(key, "undoRuns", 3);
    writeRegString(key, "FILESPEC", "/home/*.txt"); // matched without regard to case
  }
  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  ASSERT_EQ(settings.status(), QSettings::NoError);
  EXPECT_EQ(settings.allKeys().size(), 5);
  EXPECT_EQ(settings.value(QStringLiteral("list")).toStringList(),
            (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(settings.value(QStringLiteral("window/geometry")).toByteArray(),
            QByteArray("\x01\x02\xff", 3));
  EXPECT_EQ(settings.value(QStringLiteral("Other/text")).toString(),
            QStringLiteral("caf\u00e9 \u263a"));
  TRegistryKey key;
  EXPECT_EQ(readRegString(key, "fileSpec", ""), "/home/*.txt");
  EXPECT_EQ(readRegInteger(key, "undoRuns", 0), 3);
  // A value of another kind, seen from our side, reads as the default.
  EXPECT_EQ(readRegString(key, "list", "<default>"), "<default>");
}

// Both writers take the file's lock in the same form, so neither loses what the other stored.
TEST_F(SettingsFileQSettingsTest, WeAndQSettingsWritingAtOnceKeepEveryValue) {
  constexpr int kWrites = 30;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      for (int n = 0; n < kWrites; ++n) {
        const std::string name = (child == 0 ? "ours_" : "qt_") + std::to_string(n);
        if (child == 0) {
          TRegistryKey key;
          writeRegInteger(key, name, n);
        } else {
          QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
          settings.setValue(
              QString::fromStdString(name),
              QStringLiteral("dword:%1")
                  .arg(static_cast<std::uint32_t>(n) ^ registryMask, 8, 16, QLatin1Char('0')));
        }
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
  for (int n = 0; n < kWrites; ++n) {
    EXPECT_EQ(readRegInteger(key, "ours_" + std::to_string(n), -1), n);
    EXPECT_EQ(readRegInteger(key, "qt_" + std::to_string(n), -1), n);
  }
}

} // namespace
} // namespace tessik
